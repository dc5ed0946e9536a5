#include "core/logging/MLogSymbolizer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <boost/stacktrace.hpp>

#include <memory>
#include <vector>

namespace {

volatile int gDepth = 0;

[[gnu::noinline]] std::vector<const void*> TakeInner() {
    const void* raw[64];
    const std::size_t n = boost::stacktrace::safe_dump_to(0, raw, sizeof raw);
    gDepth = gDepth + 1; // no tail call: this frame stays on the stack
    std::vector<const void*> out;
    for (std::size_t i = 0; i < n; ++i)
        if (raw[i]) out.push_back(raw[i]);
    return out;
}

[[gnu::noinline]] std::vector<const void*> TakeOuter() {
    auto out = TakeInner();
    gDepth = gDepth + 1;
    return out;
}

bool InThisProgram(const void* address) {
    Dl_info info{};
    link_map* module = nullptr;
    return dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) && module &&
           (!module->l_name || !*module->l_name);
}

} // namespace

// The helper process names every frame of the program's own code on a live stack as the
// in-process library that the records used before names it: function, file and line. The system
// libraries' frames below main are named too, though their separate debug files may give other
// spellings of paths and aliases.
TEST(MLogSymbolizer, NamesAStackAsTheInProcessLibraryDoes) {
    const auto addresses = TakeOuter();
    ASSERT_GE(addresses.size(), 4u);
    MLogSymbolizer symbolizer;
    int own = 0;
    for (const void* address : addresses) {
        const boost::stacktrace::frame expected(address);
        const MLogCodePlace place = symbolizer.Resolve(address);
        if (!InThisProgram(address)) {
            EXPECT_EQ(place.function.empty(), expected.name().empty()) << expected.name();
            continue;
        }
        ++own;
        EXPECT_EQ(place.function, expected.name()) << address;
        EXPECT_EQ(place.file, expected.source_file()) << expected.name();
        EXPECT_EQ(place.line, int(expected.source_line())) << expected.name();
    }
    EXPECT_GE(own, 3);
    // Asked again, the same helper gives the same answers.
    const MLogCodePlace again = symbolizer.Resolve(addresses[1]);
    EXPECT_EQ(again.function, boost::stacktrace::frame(addresses[1]).name());
    EXPECT_NE(again.function.find("TakeOuter"), std::string::npos);
    EXPECT_EQ(again.file, std::string(__FILE__));
}

TEST(MLogSymbolizer, AnAddressOfNoModuleIsUnknown) {
    MLogSymbolizer symbolizer;
    const auto heap = std::make_unique<int>(1);
    for (const void* address : {static_cast<const void*>(nullptr), static_cast<const void*>(heap.get())}) {
        const MLogCodePlace place = symbolizer.Resolve(address);
        EXPECT_EQ(place.function, "");
        EXPECT_EQ(place.file, "");
        EXPECT_EQ(place.line, 0);
    }
}
