/*
 * Builds log records and turns them into JSON, XML or a compact byte form, which can also be read
 * back. The constructors stamp the time and take the call stack as a frame list, a shared stack or
 * a copy from an engine entry. The output methods all read the stack through frames(). ToBytes and
 * FromBytes must change together, since fields are recognised only by their order.
 */
#include "core/logging/MLogData.h"

#include <cstring>

#include "core/logging/MLogTextEscaper.h"
#include "core/logging/MVexoLogData.h"
#include "engine/SceneObject.h"

MLogData::MLogData(std::string message_, MLogLevel level_, LogCategory category_,
                   const eng::SceneObject* context_, const MLogTime& now, std::vector<MLogStackData> frames)
    : date(now), dateStr(now.Format("mm:ss\nffff")), message(std::move(message_)), level(level_),
      category(category_), instance(context_), stackDataList(std::move(frames)) {}

// Takes shared ownership of the stack and leaves stackDataList empty, so no frames are copied
// here.
MLogData::MLogData(std::string message_, MLogLevel level_, LogCategory category_,
                   const eng::SceneObject* context_, const MLogTime& now,
                   std::shared_ptr<const MLogCallStack> stack)
    : date(now), dateStr(now.Format("mm:ss\nffff")), message(std::move(message_)), level(level_),
      category(category_), instance(context_), callStack(std::move(stack)) {}

// An entry without a message becomes an empty text. The two flags keep the entry's own type,
// independent of the level passed in.
MLogData::MLogData(const MVexoLogData& entry, MLogLevel level_, LogCategory category_, const MLogTime& now)
    : date(now), dateStr(now.Format("mm:ss\nffff")), message(entry.message.value_or("")), level(level_),
      category(category_), isVexoWarn(entry.type == MVexoLogData::LogType::Warning),
      isVexoError(entry.type == MVexoLogData::LogType::Error), stackDataList(entry.stackDataList) {}

std::string MLogData::stackText() const {
    std::string out;
    const auto& stack = frames();
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const auto& f = stack[i];
        // Depth is shown by dashes: the first frame has none, the third starts with "--".
        out.append(i, '-');
        out += f.filePath.value_or("") + " Line:" + std::to_string(f.line) + " - " + f.fullMethodName + '\n';
    }
    return out;
}

std::string MLogData::ToJSONString(int index) const {
    // Escaping doubles the paths' backslashes and turns the stack's line feeds into backslash-n.
    auto member = [](std::string_view name, std::string_view value) {
        return "\"" + std::string(name) + "\":\"" + MLogTextEscaper::Json(value) + "\"";
    };
    std::string out = "{ ";
    out += member("index", std::to_string(index)) + ", ";
    out += member("level", MLogLevelName(level)) + ", ";
    out += member("time", date.Format("HH:mm:ss.ffff")) + ", ";
    out += member("category", LogCategoryName(category)) + ", ";
    out += member("message", message) + ", ";
    // The whole stack goes into one string member, whereas the XML form writes an element for each
    // frame.
    out += member("stack", stackText());
    out += " }";
    return out;
}

std::string MLogData::ToXMLString(int index) const {
    auto attr = [](std::string_view name, std::string_view value) {
        return std::string(name) + "=\"" + MLogTextEscaper::XmlAttribute(value) + "\"";
    };
    std::string out = "<log " + attr("index", std::to_string(index)) + " " +
                      attr("level", MLogLevelName(level)) + " " + attr("time", date.Format("HH:mm:ss.ffff")) +
                      " " + attr("category", LogCategoryName(category)) + ">";
    out += MLogTextEscaper::XmlText(message);
    const auto& stack = frames();
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const auto& f = stack[i];
        out += "\t<stack>";
        out.append(i, '-');
        // Path, line and method are escaped together, since method signatures can hold angle
        // brackets from templates.
        out += MLogTextEscaper::XmlText(f.filePath.value_or("") + " Line:" + std::to_string(f.line) + " - " +
                                        f.fullMethodName);
        out += "</stack>\n";
    }
    out += "</log>";
    return out;
}

// Byte form, all integers little-endian:
//   u16 version (1), i32 level, i32 category, i64 local time in 100 ns ticks, i32 UTC offset in minutes,
//   text dateStr, text message, u8 flags (1 warn, 2 error, 4 exception present),
//   [text exception type, text exception message], u32 frame count,
//   per frame: text path, text short method, text full method, i32 line, text source excerpt.
// A text is a u32 byte length and its UTF-8 bytes.
namespace {
struct Writer {
    std::vector<std::uint8_t> out;
    // Writes the lowest byte first, so u(1, 2) gives 1, 0. Shifting makes the result independent
    // of the machine's byte order.
    void u(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    }
    void text(const std::string& s) {
        u(s.size(), 4);
        out.insert(out.end(), s.begin(), s.end());
    }
};
struct Reader {
    const std::vector<std::uint8_t>& in;
    std::size_t pos = 0;
    // Once a read runs past the end this stays false, so a caller can read several fields and
    // check once afterwards.
    bool ok = true;
    std::uint64_t u(int bytes) {
        if (pos + std::size_t(bytes) > in.size()) {
            ok = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint64_t(in[pos++]) << (8 * i);
        return v;
    }
    std::string text() {
        const auto n = std::size_t(u(4));
        // The length is checked against the remaining bytes before the string is built, so a
        // length that is too large fails without allocating for it.
        if (!ok || pos + n > in.size()) {
            ok = false;
            return {};
        }
        std::string s(in.begin() + std::ptrdiff_t(pos), in.begin() + std::ptrdiff_t(pos + n));
        pos += n;
        return s;
    }
};
} // namespace

std::vector<std::uint8_t> MLogData::ToBytes() const {
    Writer w;
    w.u(1, 2);
    w.u(std::uint32_t(level), 4);
    w.u(std::uint32_t(category), 4);
    w.u(std::uint64_t(date.local.time_since_epoch().count()), 8);
    // The cast through 32 bits keeps negative offsets: -300 minutes is written as 0xFFFFFED4, and
    // FromBytes casts it back to -300.
    w.u(std::uint32_t(std::int32_t(date.utcOffset.count())), 4);
    w.text(dateStr);
    w.text(message);
    // A warning entry with an exception gives 1 | 4 = 5. Bit 4 also tells the reader that two
    // exception texts follow, so it must match the condition below.
    w.u((isVexoWarn ? 1 : 0) | (isVexoError ? 2 : 0) | (exception ? 4 : 0), 1);
    if (exception) {
        w.text(exception->type);
        w.text(exception->message);
    }
    const auto& stack = frames();
    w.u(stack.size(), 4);
    for (const auto& f : stack) {
        // A missing path is written as an empty text and reads back as an empty path, not as an
        // absent one.
        w.text(f.filePath.value_or(""));
        w.text(f.shortMethodName);
        w.text(f.fullMethodName);
        w.u(std::uint32_t(f.line), 4);
        w.text(f.sourceCode.value_or(""));
    }
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return; without it the buffer would be copied.
    return std::move(w.out);
}

std::optional<MLogData> MLogData::FromBytes(const std::vector<std::uint8_t>& bytes) {
    Reader r{bytes};
    // Input shorter than two bytes reads as version 0 and is refused here as well.
    if (r.u(2) != 1) return std::nullopt;
    MLogData d;
    d.level = MLogLevel(std::int32_t(r.u(4)));
    d.category = LogCategory(std::int32_t(r.u(4)));
    d.date.local = std::chrono::local_time<MLogTime::Ticks>(MLogTime::Ticks(std::int64_t(r.u(8))));
    d.date.utcOffset = std::chrono::minutes(std::int32_t(std::uint32_t(r.u(4))));
    d.dateStr = r.text();
    d.message = r.text();
    const auto flags = r.u(1);
    d.isVexoWarn = flags & 1;
    d.isVexoError = flags & 2;
    if (flags & 4) {
        Exception e;
        e.type = r.text();
        e.message = r.text();
        d.exception = std::move(e);
    }
    const auto frames = r.u(4);
    // Checking ok on each pass ends the loop at the first frame that runs past the input, however
    // large the stored count is.
    for (std::uint64_t i = 0; r.ok && i < frames; ++i) {
        MLogStackData f;
        f.filePath = r.text();
        f.shortMethodName = r.text();
        f.fullMethodName = r.text();
        f.line = std::int32_t(std::uint32_t(r.u(4)));
        auto src = r.text();
        // An empty excerpt stands for none, so the field stays unset and isEnableSourceCode
        // becomes false.
        if (!src.empty()) f.sourceCode = std::move(src);
        f.isEnableSourceCode = f.sourceCode.has_value();
        d.stackDataList.push_back(std::move(f));
    }
    // Leftover bytes are refused like missing ones: a record must use up its input exactly. The
    // context object is not part of the byte form, so a record read back does not carry it.
    if (!r.ok || r.pos != bytes.size()) return std::nullopt;
    return d;
}
