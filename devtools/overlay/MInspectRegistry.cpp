/*
 * Looks up what classes offer the inspector, following base links from class to class, and derives
 * readable names and namespaces from compiler type names.
 */
#include "devtools/overlay/MInspectRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

std::map<std::type_index, MInspectRegistry::ClassInfo>& MInspectRegistry::classes() {
    // Built on first use, so classes can register during static initialisation in whatever order.
    static std::map<std::type_index, ClassInfo> all;
    return all;
}

const MInspectRegistry::ClassInfo* MInspectRegistry::Find(std::type_index type) {
    auto it = classes().find(type);
    return it == classes().end() ? nullptr : &it->second;
}

std::vector<MMemberInfo> MInspectRegistry::MembersOf(std::type_index type, bool declaredOnly) {
    std::vector<MMemberInfo> out;
    // The walk ends at the first base that is not registered, even if bases beyond it are.
    for (const ClassInfo* info = Find(type); info; info = info->base ? Find(*info->base) : nullptr) {
        out.insert(out.end(), info->members.begin(), info->members.end());
        if (declaredOnly) break;
    }
    return out;
}

namespace {
std::string demangled(std::type_index type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates its result with malloc; the name is copied before it is freed, and
    // freeing null does nothing.
    std::free(readable);
    return name;
}
} // namespace

std::string MInspectRegistry::TypeNameOf(std::type_index type) {
    if (const ClassInfo* info = Find(type)) return info->typeName;
    return demangled(type);
}

std::string MInspectRegistry::NamespaceOf(std::type_index type) {
    const std::string name = demangled(type);
    // The qualifier before the last "::" outside template arguments.
    int depth = 0;
    std::size_t cut = std::string::npos;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++depth;
        if (name[i] == '>') --depth;
        // In "a::B<c::D>" the inner "::" lies at depth 1 and is skipped, which leaves "a".
        if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i;
    }
    return cut == std::string::npos ? "" : name.substr(0, cut);
}
