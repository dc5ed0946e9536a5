#include "core/logging/MLogStackWalk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <unwind.h>

namespace {

std::atomic<std::size_t> gFullWalks{0};

struct FullWalk {
    const void** out;
    std::size_t max;
    std::size_t taken = 0;
    std::size_t skip = 1; // the walk's own frame
};

_Unwind_Reason_Code FullStep(_Unwind_Context* context, void* arg) {
    auto& walk = *static_cast<FullWalk*>(arg);
    const auto ip = _Unwind_GetIP(context);
    if (!ip) return _URC_END_OF_STACK;
    if (walk.skip) {
        --walk.skip;
        return _URC_NO_REASON;
    }
    walk.out[walk.taken++] = reinterpret_cast<const void*>(ip);
    return walk.taken == walk.max ? _URC_END_OF_STACK : _URC_NO_REASON;
}

} // namespace

std::size_t MLogStackWalk::FullWalks() {
    return gFullWalks.load(std::memory_order_relaxed);
}

std::size_t MLogStackWalk::WalkFully(const void** out, std::size_t max) {
    if (!max) return 0;
    FullWalk walk{out, max};
    _Unwind_Backtrace(&FullStep, &walk);
    // Read after the call, so that the call is no tail call and this frame is the one skipped.
    return *static_cast<volatile std::size_t*>(&walk.taken);
}

#if defined(__x86_64__) && defined(__linux__)

// The system unwinder's own look-up of the frame description that covers a code address.
extern "C" {
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};
const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases);
}

namespace {

constexpr unsigned kRbp = 6, kRsp = 7;

/// How a frame whose code address is known finds its caller's: where the frame's top (the
/// caller's stack pointer) lies from a register, and where the return address and the caller's
/// frame base were saved from that top.
struct Step {
    std::int64_t cfaOffset = 0;
    std::int64_t raAt = 0;
    std::int64_t rbpAt = 0;
    bool cfaFromRbp = false;
    bool rbpSaved = false;
    bool last = false;  // no return address: the outermost frame
    bool known = false; // false: only the system's unwinder can follow this place
};

std::uint64_t ReadUleb(const std::uint8_t*& p, const std::uint8_t* end, bool& bad) {
    std::uint64_t value = 0;
    for (unsigned shift = 0; p < end && shift < 64; shift += 7) {
        const std::uint8_t byte = *p++;
        value |= std::uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80)) return value;
    }
    bad = true;
    return 0;
}

std::int64_t ReadSleb(const std::uint8_t*& p, const std::uint8_t* end, bool& bad) {
    std::int64_t value = 0;
    unsigned shift = 0;
    while (p < end && shift < 64) {
        const std::uint8_t byte = *p++;
        value |= std::int64_t(byte & 0x7f) << shift;
        shift += 7;
        if (!(byte & 0x80)) {
            if (shift < 64 && (byte & 0x40)) value |= -(std::int64_t(1) << shift);
            return value;
        }
    }
    bad = true;
    return 0;
}

template <class T> T ReadRaw(const std::uint8_t*& p, const std::uint8_t* end, bool& bad) {
    if (end - p < std::ptrdiff_t(sizeof(T))) {
        bad = true;
        return 0;
    }
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

/// A pointer in one of the encodings frame descriptions use; only absolute and place-relative
/// ones are read, which is all this platform's compilers write.
std::uint64_t ReadEncoded(const std::uint8_t*& p, const std::uint8_t* end, std::uint8_t encoding, bool& bad) {
    if (encoding == 0xff) return 0; // omitted
    const auto at = reinterpret_cast<std::uint64_t>(p);
    std::uint64_t value = 0;
    switch (encoding & 0x0f) {
    case 0x00:
        value = ReadRaw<std::uint64_t>(p, end, bad);
        break;
    case 0x01:
        value = ReadUleb(p, end, bad);
        break;
    case 0x02:
        value = ReadRaw<std::uint16_t>(p, end, bad);
        break;
    case 0x03:
        value = ReadRaw<std::uint32_t>(p, end, bad);
        break;
    case 0x04:
        value = ReadRaw<std::uint64_t>(p, end, bad);
        break;
    case 0x09:
        value = std::uint64_t(ReadSleb(p, end, bad));
        break;
    case 0x0a:
        value = std::uint64_t(std::int64_t(ReadRaw<std::int16_t>(p, end, bad)));
        break;
    case 0x0b:
        value = std::uint64_t(std::int64_t(ReadRaw<std::int32_t>(p, end, bad)));
        break;
    case 0x0c:
        value = ReadRaw<std::uint64_t>(p, end, bad);
        break;
    default:
        bad = true;
        return 0;
    }
    switch (encoding & 0x70) {
    case 0x00:
        break;
    case 0x10:
        value += at;
        break;
    default:
        bad = true;
        return 0;
    }
    if (encoding & 0x80) bad = true; // indirect: not needed for what is read here
    return value;
}

/// The rules of the two registers a walk follows.
enum class Rule : std::uint8_t { Same, Offset, Undefined, Other };
struct Row {
    unsigned cfaRegister = kRsp;
    std::int64_t cfaOffset = 0;
    bool cfaExpression = false;
    Rule rbp = Rule::Same, ra = Rule::Same;
    std::int64_t rbpAt = 0, raAt = 0;
};

struct Program {
    std::uint64_t codeAlign = 1;
    std::int64_t dataAlign = 1;
    std::uint64_t raRegister = 16;
    std::uint8_t pointerEncoding = 0;
};

enum class Ran { Done, Reached, Bad };

/// Runs one instruction list up to the row that holds at `pc`.
Ran RunProgram(const std::uint8_t* p, const std::uint8_t* end, const Program& program, const Row& initial,
               Row& row, std::uint64_t& location, std::uint64_t pc) {
    std::array<Row, 8> remembered;
    std::size_t depth = 0;
    bool bad = false;
    const auto setRule = [&](std::uint64_t reg, Rule rule, std::int64_t at) {
        if (reg == kRbp) {
            row.rbp = rule;
            row.rbpAt = at;
        } else if (reg == program.raRegister) {
            row.ra = rule;
            row.raAt = at;
        }
    };
    const auto advance = [&](std::uint64_t delta) { location += delta * program.codeAlign; };
    while (p < end) {
        const std::uint8_t op = *p++;
        const std::uint8_t low = op & 0x3f;
        switch (op & 0xc0) {
        case 0x40:
            advance(low);
            if (location > pc) return Ran::Reached;
            continue;
        case 0x80:
            setRule(low, Rule::Offset, std::int64_t(ReadUleb(p, end, bad)) * program.dataAlign);
            break;
        case 0xc0:
            if (low == kRbp) setRule(low, initial.rbp, initial.rbpAt);
            if (low == program.raRegister) setRule(low, initial.ra, initial.raAt);
            break;
        default:
            switch (op) {
            case 0x00:
                break; // nop
            case 0x01:
                location = ReadEncoded(p, end, program.pointerEncoding, bad);
                if (!bad && location > pc) return Ran::Reached;
                break;
            case 0x02:
            case 0x03:
            case 0x04: {
                const std::uint64_t delta = op == 0x02   ? ReadRaw<std::uint8_t>(p, end, bad)
                                            : op == 0x03 ? ReadRaw<std::uint16_t>(p, end, bad)
                                                         : ReadRaw<std::uint32_t>(p, end, bad);
                advance(delta);
                if (!bad && location > pc) return Ran::Reached;
                break;
            }
            case 0x05: {
                const auto reg = ReadUleb(p, end, bad);
                setRule(reg, Rule::Offset, std::int64_t(ReadUleb(p, end, bad)) * program.dataAlign);
                break;
            }
            case 0x06: {
                const auto reg = ReadUleb(p, end, bad);
                if (reg == kRbp) setRule(reg, initial.rbp, initial.rbpAt);
                if (reg == program.raRegister) setRule(reg, initial.ra, initial.raAt);
                break;
            }
            case 0x07:
                setRule(ReadUleb(p, end, bad), Rule::Undefined, 0);
                break;
            case 0x08:
                setRule(ReadUleb(p, end, bad), Rule::Same, 0);
                break;
            case 0x09: {
                const auto reg = ReadUleb(p, end, bad);
                ReadUleb(p, end, bad);
                setRule(reg, Rule::Other, 0);
                break;
            }
            case 0x0a:
                if (depth == remembered.size()) return Ran::Bad;
                remembered[depth++] = row;
                break;
            case 0x0b:
                if (depth == 0) return Ran::Bad;
                row = remembered[--depth];
                break;
            case 0x0c:
                row.cfaRegister = unsigned(ReadUleb(p, end, bad));
                row.cfaOffset = std::int64_t(ReadUleb(p, end, bad));
                row.cfaExpression = false;
                break;
            case 0x0d:
                row.cfaRegister = unsigned(ReadUleb(p, end, bad));
                break;
            case 0x0e:
                row.cfaOffset = std::int64_t(ReadUleb(p, end, bad));
                break;
            case 0x0f: {
                const auto length = ReadUleb(p, end, bad);
                if (bad || std::uint64_t(end - p) < length) return Ran::Bad;
                p += length;
                row.cfaExpression = true;
                break;
            }
            case 0x10:
            case 0x16: {
                const auto reg = ReadUleb(p, end, bad);
                const auto length = ReadUleb(p, end, bad);
                if (bad || std::uint64_t(end - p) < length) return Ran::Bad;
                p += length;
                setRule(reg, Rule::Other, 0);
                break;
            }
            case 0x11: {
                const auto reg = ReadUleb(p, end, bad);
                setRule(reg, Rule::Offset, ReadSleb(p, end, bad) * program.dataAlign);
                break;
            }
            case 0x12:
                row.cfaRegister = unsigned(ReadUleb(p, end, bad));
                row.cfaOffset = ReadSleb(p, end, bad) * program.dataAlign;
                row.cfaExpression = false;
                break;
            case 0x13:
                row.cfaOffset = ReadSleb(p, end, bad) * program.dataAlign;
                break;
            case 0x14: {
                const auto reg = ReadUleb(p, end, bad);
                ReadUleb(p, end, bad);
                setRule(reg, Rule::Other, 0);
                break;
            }
            case 0x15: {
                const auto reg = ReadUleb(p, end, bad);
                ReadSleb(p, end, bad);
                setRule(reg, Rule::Other, 0);
                break;
            }
            case 0x2e:
                ReadUleb(p, end, bad);
                break; // the size of pushed arguments
            case 0x2f: {
                const auto reg = ReadUleb(p, end, bad);
                setRule(reg, Rule::Offset, -std::int64_t(ReadUleb(p, end, bad)) * program.dataAlign);
                break;
            }
            default:
                return Ran::Bad;
            }
        }
        if (bad) return Ran::Bad;
    }
    return Ran::Done;
}

/// Works out the step at a code address from its frame description; an unknown step when the
/// description uses anything but the plain rules compilers write for ordinary functions.
Step StepAt(std::uintptr_t ip) {
    Step step;
    dwarf_eh_bases bases{};
    const auto* fde =
        static_cast<const std::uint8_t*>(_Unwind_Find_FDE(reinterpret_cast<void*>(ip - 1), &bases));
    if (!fde) return step;
    std::uint32_t length;
    std::memcpy(&length, fde, sizeof length);
    if (length == 0 || length == 0xffffffff) return step;
    const std::uint8_t* fdeEnd = fde + 4 + length;
    std::int32_t cieOffset;
    std::memcpy(&cieOffset, fde + 4, sizeof cieOffset);
    const std::uint8_t* cie = fde + 4 - cieOffset;
    std::uint32_t cieLength;
    std::memcpy(&cieLength, cie, sizeof cieLength);
    if (cieLength == 0 || cieLength == 0xffffffff) return step;
    const std::uint8_t* cieEnd = cie + 4 + cieLength;
    const std::uint8_t* p = cie + 8; // past the length and the id
    bool bad = false;
    const std::uint8_t version = ReadRaw<std::uint8_t>(p, cieEnd, bad);
    const char* augmentation = reinterpret_cast<const char*>(p);
    const std::size_t augmentationLength = strnlen(augmentation, std::size_t(cieEnd - p));
    p += augmentationLength + 1;
    if (bad || p > cieEnd || (version != 1 && version != 3)) return step;
    Program program;
    program.codeAlign = ReadUleb(p, cieEnd, bad);
    program.dataAlign = ReadSleb(p, cieEnd, bad);
    program.raRegister = version == 1 ? ReadRaw<std::uint8_t>(p, cieEnd, bad) : ReadUleb(p, cieEnd, bad);
    bool sized = false;
    for (std::size_t i = 0; i < augmentationLength && !bad; ++i) {
        const char c = augmentation[i];
        if (i == 0 && c == 'z') {
            sized = true;
            ReadUleb(p, cieEnd, bad);
        } else if (c == 'R') {
            program.pointerEncoding = ReadRaw<std::uint8_t>(p, cieEnd, bad);
        } else if (c == 'L') {
            ReadRaw<std::uint8_t>(p, cieEnd, bad);
        } else if (c == 'P') {
            const auto encoding = ReadRaw<std::uint8_t>(p, cieEnd, bad);
            // The personality is often indirect; only its size matters here.
            bool ignored = false;
            ReadEncoded(p, cieEnd, std::uint8_t(encoding & 0x7f), ignored);
            bad = bad || ignored;
        } else {
            return step; // a signal frame or something unknown: left to the system's unwinder
        }
    }
    if (bad || !sized || program.raRegister > 63) return step;
    Row initial;
    std::uint64_t location = reinterpret_cast<std::uint64_t>(bases.func);
    const std::uint64_t pc = ip - 1;
    if (RunProgram(p, cieEnd, program, initial, initial, location, ~std::uint64_t(0)) == Ran::Bad)
        return step;
    const std::uint8_t* q = fde + 8;
    ReadEncoded(q, fdeEnd, program.pointerEncoding, bad);                      // the start, in `bases.func`
    ReadEncoded(q, fdeEnd, std::uint8_t(program.pointerEncoding & 0x0f), bad); // the length
    const std::uint64_t dataLength = ReadUleb(q, fdeEnd, bad);
    if (bad || std::uint64_t(fdeEnd - q) < dataLength) return step;
    q += dataLength;
    Row row = initial;
    location = reinterpret_cast<std::uint64_t>(bases.func);
    if (RunProgram(q, fdeEnd, program, initial, row, location, pc) == Ran::Bad) return step;
    if (row.ra == Rule::Undefined) {
        step.last = step.known = true;
        return step;
    }
    if (row.cfaExpression || (row.cfaRegister != kRsp && row.cfaRegister != kRbp) || row.ra != Rule::Offset ||
        (row.rbp != Rule::Same && row.rbp != Rule::Offset))
        return step;
    step.cfaOffset = row.cfaOffset;
    step.cfaFromRbp = row.cfaRegister == kRbp;
    step.raAt = row.raAt;
    step.rbpSaved = row.rbp == Rule::Offset;
    step.rbpAt = row.rbpAt;
    step.known = true;
    return step;
}

/// The steps worked out so far, one per code address; a place that meets another in the table
/// takes its slot, and is worked out again when it comes back.
struct StepCache {
    static constexpr std::size_t kSlots = 4096;
    struct Slot {
        std::uintptr_t ip = 0;
        Step step;
    };
    std::mutex mutex;
    std::array<Slot, kSlots> slots;

    /// A copy, since the lock is let go while a new place is worked out: the system's look-up
    /// takes the loader's lock, which a thread holding it while it logs would wait on the other way.
    Step Get(std::uintptr_t ip, std::unique_lock<std::mutex>& lock) {
        Slot& slot = slots[(ip ^ (ip >> 12)) % kSlots];
        if (slot.ip == ip) return slot.step;
        lock.unlock();
        const Step step = StepAt(ip);
        lock.lock();
        slots[(ip ^ (ip >> 12)) % kSlots] = {ip, step};
        return step;
    }
};

// Never destroyed: a thread may still log while the program's statics go.
StepCache& Steps() {
    static StepCache& cache = *new StepCache;
    return cache;
}

} // namespace

std::size_t MLogStackWalk::Walk(const void** out, std::size_t max) {
    if (!max) return 0;
    std::uintptr_t ip, sp, bp;
    // The frame base first: the compiler may hand any output the register it reads.
    asm volatile("mov %%rbp, %2\n\tmov %%rsp, %1\n\tlea 0(%%rip), %0" : "=&r"(ip), "=&r"(sp), "=&r"(bp));
    std::size_t taken = 0;
    auto& cache = Steps();
    {
        std::unique_lock lock(cache.mutex);
        while (taken < max) {
            const Step step = cache.Get(ip, lock);
            if (!step.known) break;
            if (step.last) return taken;
            const std::uintptr_t cfa = (step.cfaFromRbp ? bp : sp) + std::uintptr_t(step.cfaOffset);
            // The stack grows down: a caller's frame lies above its callee's.
            if (cfa <= sp) break;
            const std::uintptr_t ra =
                *reinterpret_cast<const std::uintptr_t*>(cfa + std::uintptr_t(step.raAt));
            if (step.rbpSaved)
                bp = *reinterpret_cast<const std::uintptr_t*>(cfa + std::uintptr_t(step.rbpAt));
            sp = cfa;
            ip = ra;
            if (!ip) return taken;
            out[taken++] = reinterpret_cast<const void*>(ip);
        }
        if (taken == max) return taken;
    }
    // A place the kept steps cannot follow: the system's unwinder walks it all, from this frame.
    gFullWalks.fetch_add(1, std::memory_order_relaxed);
    const void* full[256];
    const std::size_t n = WalkFully(full, std::min<std::size_t>(max + 1, std::size(full)));
    // Its first is this walk's own return address.
    std::size_t copied = 0;
    for (std::size_t i = 1; i < n && copied < max; ++i)
        out[copied++] = full[i];
    return copied;
}

#else

std::size_t MLogStackWalk::Walk(const void** out, std::size_t max) {
    gFullWalks.fetch_add(1, std::memory_order_relaxed);
    const void* full[256];
    const std::size_t n = WalkFully(full, std::min<std::size_t>(max + 1, std::size(full)));
    std::size_t copied = 0;
    for (std::size_t i = 1; i < n && copied < max; ++i)
        out[copied++] = full[i];
    return copied;
}

#endif
