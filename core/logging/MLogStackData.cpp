#include "core/logging/MLogStackData.h"

#include <fstream>

#include "engine/Log.h"

MLogStackData::MLogStackData(const std::source_location& where)
    : filePath(std::string(where.file_name())), shortMethodName(BareMethodName(where.function_name())),
      fullMethodName(shortMethodName + "()"), line(int(where.line())) {
    sourceCode = GetSourceCode(filePath, line, 2);
    isEnableSourceCode = sourceCode && !sourceCode->empty();
}

MLogStackData::MLogStackData(const std::string& path, const std::string& methodText, int line_,
                             eng::Console* console)
    : filePath(path), fullMethodName(methodText), line(line_) {
    const auto cut = methodText.find(" (");
    shortMethodName = cut == std::string::npos ? methodText : methodText.substr(0, cut);
    if (console) console->log(eng::LogType::Log, path);
    sourceCode = GetSourceCode(filePath, line, 2);
    isEnableSourceCode = sourceCode && !sourceCode->empty();
}

std::optional<std::string> MLogStackData::GetSourceCode(const std::optional<std::string>& path, int line,
                                                        int n) {
    if (!path || path->empty()) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    const int first = std::max(1, line - n);
    const int last = line + n;
    std::string out;
    std::string text;
    bool any = false;
    for (int number = 1; number <= last && std::getline(in, text); ++number) {
        if (number < first) continue;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (any) out += '\n';
        any = true;
        out += std::to_string(number) + ": ";
        if (number == line)
            out += "<b><size=13><color=white>" + text + "</color></size></b>";
        else
            out += text;
    }
    return out;
}

std::string MLogStackData::BareMethodName(std::string_view signature) {
    // Cut the parameter list: the first "(" outside template brackets.
    int depth = 0;
    std::size_t end = signature.size();
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '<')
            ++depth;
        else if (c == '>' && depth > 0)
            --depth;
        else if (c == '(' && depth == 0) {
            end = i;
            break;
        }
    }
    std::string_view head = signature.substr(0, end);
    // Drop the return type and the qualification, again outside template brackets.
    depth = 0;
    std::size_t start = 0;
    for (std::size_t i = head.size(); i-- > 0;) {
        const char c = head[i];
        if (c == '>')
            ++depth;
        else if (c == '<' && depth > 0)
            --depth;
        else if (depth == 0 && (c == ' ' || (c == ':' && i > 0 && head[i - 1] == ':'))) {
            start = i + 1;
            break;
        }
    }
    return std::string(head.substr(start));
}
