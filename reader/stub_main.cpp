// placeholder until the reader lands
#include <cstdio>
#include "document_layout.h"
int main() { std::puts(NameField().c_str()); return 0; }
