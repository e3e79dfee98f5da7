// The converter's prompted input: the prompt, one line of buffered input,
// and the rules by which the typed line becomes the answer.
#include "prompted_input.h"

#include "backend.h"
#include "name_text.h"
#include "widgets/standard_output.h"

std::string InputAnswer(const std::string& line) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    if (line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        const size_t end = close == std::string::npos ? line.size() : close;
        return line.substr(start + 1, end - start - 1);
    }
    const size_t comma = line.find(',', start);
    const size_t end = comma == std::string::npos ? line.size() : comma;
    return line.substr(start, end - start);
}

std::string PromptedInput(const std::string& prompt, bool question_mark, bool* left) {
    const std::string question = question_mark ? prompt + "?" : prompt;
    WriteText(question);
    // Standard output may be a file: the question also goes where the one
    // who answers it sees it.
    Backend().WriteQuestion(question);
    const std::string line = ReadInputLine(left);
    WriteLine("");
    Backend().WriteQuestion("\r\n");
    // A name typed is the same bytes as the name given on the command line.
    return TypedAsHostText(InputAnswer(line));
}
