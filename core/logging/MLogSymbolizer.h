#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

/// Where a code address lies, as the debug information tells it.
struct MLogCodePlace {
    std::string function; // demangled with its parameters; empty when unknown
    std::string file;     // empty when unknown
    int line = 0;
};

/// Names code addresses with LLVM's symbolizer, one helper process per module, kept for the
/// run. The debug information of a large program is many times the game's own memory; read by a
/// helper, it never enters the game's process. Without a helper (none installed, or one that
/// stopped answering) an address is named by the module's exported symbols only.
/// Not safe to share between threads: the caller serialises.
class MLogSymbolizer {
public:
    MLogSymbolizer();
    ~MLogSymbolizer();
    MLogSymbolizer(const MLogSymbolizer&) = delete;
    MLogSymbolizer& operator=(const MLogSymbolizer&) = delete;

    /// The innermost function that is no inlined copy, with the line inside it.
    MLogCodePlace Resolve(const void* address);

    /// The program that names addresses.
    static constexpr const char* kHelperProgram = "/usr/bin/llvm-symbolizer";

private:
    class Helper;
    std::unordered_map<std::string, std::unique_ptr<Helper>> mHelpers; // by module path
};
