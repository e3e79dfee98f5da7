// The product manual behind "/H": found beside kivo, in the packaged
// layout or in the current directory, accepted only when it carries kivo's
// own reader, and read with that reader inside kivo itself.
#pragma once
#include <string>

// Where kivo's own file lies ("" = the running program's directory); tests
// put the converter elsewhere.
extern std::string ManualDirectoryOverride;

// The host path of the first manual that carries kivo's own stub (the two
// fields aside): beside kivo, then ../share/kivo/ from kivo's directory,
// then the current directory; "" when there is none. own_stub is kivo's
// stub as its own file holds it; manual_stub receives the manual's own.
std::string FindManual(const std::string& own_stub, std::string& manual_stub);
// True when a document's first bytes are this stub, apart from the stub's
// name and page-count fields.
bool CarriesStub(const std::string& document_start, const std::string& own_stub);

// The manual over the converter's screen at its chapter on converting;
// "KIVO-DOC.EXE not available in directory." when there is none. The
// converter's screen comes back unchanged.
void ShowManual();
