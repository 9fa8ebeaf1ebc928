// The unit names listed in an environment file.
#include "environment/NameList.h"

#include "streams/File.h"

namespace {

bool isDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '|';
}

} // namespace

void NameList::read(File& file) {
    std::string line;
    int c = 0;
    while (c != -1) {
        line.clear();
        while ((c = file.getChar()) != -1) {
            line.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        if (line.empty())
            break;
        if (line[0] == '$') {
            // Written back first by the update: it must keep a line end of its own.
            if (line.back() != '\n')
                line.push_back('\n');
            dollarLine = line;
            continue;
        }
        std::string::size_type start = 0;
        while (start < line.size() && isDelimiter(line[start]))
            start++;
        std::string::size_type end = start;
        while (end < line.size() && !isDelimiter(line[end]))
            end++;
        if (end > start)
            names.push_back(line.substr(start, end - start));
    }
}
