// A document whose standard output is not a terminal writes its text there
// and ends, as a pager does, so that documents work in pipes and redirections.
#pragma once
#include <string>

// Copies the document's bytes unchanged to standard output, from TextOrigin,
// or from the byte offset on the command line (nothing for a negative one).
// own_file: the path of the running document. Returns the exit status, 0.
int WriteDocumentText(const std::string& own_file, const std::string& command_tail);
