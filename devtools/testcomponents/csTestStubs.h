#pragma once
#include "engine/Component.h"

/// Components developers left in test scenes or as placeholders; each acts only on its own hooks.

/// Logs "JS : Disable" when disabled.
class csTestLogger : public eng::Component {
public:
    void onDisable() override;
};

class csTestMoveIntro : public eng::Component {};

/// At start logs and obtains the account manager, which loads the saved account on first use.
class csTestPlugin : public eng::Component {
public:
    csTestPlugin();
    void start() override;
    void ButtonAction_Login();
};

class TestCompression : public eng::Component {};

/// Held for platform sign-in; does nothing.
class csGoogleLoginController : public eng::Component {};

class csZavikParseManager : public eng::Component {};
