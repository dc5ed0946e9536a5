#pragma once
#include <cstddef>
#include <functional>

/// The one save point of a player action: the action opens one, everything it writes (its grants,
/// counters and flags) asks for the whole upload through it, and the outermost one sends that
/// upload once when it closes, after the last write. A whole upload asked for while a save point
/// is open joins it, so an action nested in another (a mailed product) uploads once; the handlers
/// of the joined asks run on that upload's answer. Save points belong to the main thread and to
/// the run.
class csSavePoint {
public:
    using Handler = std::function<void()>;

    csSavePoint();
    ~csSavePoint();
    csSavePoint(const csSavePoint&) = delete;
    csSavePoint& operator=(const csSavePoint&) = delete;

    /// The action ends with a whole upload; the handler, when given, runs on its answer.
    void UploadWhole(Handler handler = {});
    /// As UploadWhole, in any scene once the player data is loaded (the start's kept grants).
    void UploadWholeInAnyScene(Handler handler = {});

    /// True while a save point is open; `Join` then takes the upload it would send.
    static bool IsOpen();
    static void Join(Handler handler = {});
};
