// Simple case folding: the one character that stands for a character and
// every other case of it, so that two texts compare without regard to case.
#pragma once

// The folded form of a character (a lower-case letter for most): the
// characters that fold together with a glyph of code page 437, the ones a
// search can be typed in, as Unicode's simple case folding folds them; every
// other character stands for itself.
char32_t FoldCase(char32_t ch);
