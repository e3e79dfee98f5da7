// A scrolling highlight menu over a list of texts.
#pragma once
#include <string>

// count_in_key_out: count on entry, the ending key's code on return.
void VerticalMenu(const std::string* items, int visible_rows, int& count_in_key_out, int& choice,
                  int normal_colour, int highlight_colour, int top, int left);
