#pragma once
#include <exception>
#include <functional>
#include <source_location>
#include <string>

/// Soft assertions: a failed one writes a console warning naming the caller and goes on.
class MAssert {
public:
    using Where = std::source_location;

    /// True when the condition holds; otherwise the warning "[Class] method() : text", a line
    /// break, "File -> file (line)", and false.
    static bool Assert(const std::function<bool()>& condition, const std::string& text, bool pause = false,
                       Where where = Where::current());
    /// As above with the exception's message as the text.
    static bool Assert(const std::function<bool()>& condition, const std::exception& exception,
                       bool pause = false, Where where = Where::current());
    static bool AssertNotNull(const void* object, const std::string& text, bool pause = false,
                              Where where = Where::current());

    /// The warning text for a failed assertion at `where`.
    static std::string Message(const std::string& text, const Where& where);
};
