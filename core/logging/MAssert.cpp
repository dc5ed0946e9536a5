/*
 * Checks a condition or pointer and, on failure, writes a warning to the engine console. The
 * overloads short-circuit into one helper, so the warning is composed only after a failure. The
 * caller's class and method are cut out of the signature text in the source location.
 */
#include "core/logging/MAssert.h"

#include "core/logging/MLogStackData.h"
#include "engine/Engine.h"

namespace {
/// "ns::Class" out of a compiler signature such as "void ns::Class::run(int)".
std::string callerClass(std::string_view signature, const std::string& method) {
    // With method "run", "void ns::Class::run(int)" leaves the head "void ns::Class", then
    // "ns::Class" after the last space, and returns "Class". A function with no "::" before its
    // name gives an empty string.
    const auto paren = signature.find(method + "(");
    if (paren == std::string_view::npos || paren < 2 || signature.substr(paren - 2, 2) != "::") return {};
    const std::string_view head = signature.substr(0, paren - 2);
    const auto space = head.rfind(' ');
    std::string_view qualified = space == std::string_view::npos ? head : head.substr(space + 1);
    const auto sep = qualified.rfind("::");
    return std::string(sep == std::string_view::npos ? qualified : qualified.substr(sep + 2));
}

bool fail(const std::string& text, bool pause, const MAssert::Where& where) {
    (void)pause; // no editor to pause here
    // Without a running engine the warning is dropped, but the assertion still returns false.
    if (auto* e = eng::Engine::currentOrNull())
        e->console().log(eng::LogType::Warning, MAssert::Message(text, where));
    return false;
}
} // namespace

std::string MAssert::Message(const std::string& text, const Where& where) {
    const std::string method = MLogStackData::BareMethodName(where.function_name());
    return "[" + callerClass(where.function_name(), method) + "] " + method + "() : " + text + "\nFile -> " +
           where.file_name() + " (" + std::to_string(where.line()) + ")";
}

bool MAssert::Assert(const std::function<bool()>& condition, const std::string& text, bool pause,
                     Where where) {
    return condition() || fail(text, pause, where);
}

bool MAssert::Assert(const std::function<bool()>& condition, const std::exception& exception, bool pause,
                     Where where) {
    return condition() || fail(exception.what(), pause, where);
}

bool MAssert::AssertNotNull(const void* object, const std::string& text, bool pause, Where where) {
    return object != nullptr || fail(text, pause, where);
}
