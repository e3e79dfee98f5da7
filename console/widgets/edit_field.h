// A fixed-length input field edited in place at the cursor.
#pragma once
#include <string>

void EditField(std::string& field, int colour);
