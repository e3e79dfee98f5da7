// The file error number: 0 after a file operation that succeeded, else the
// number of its failure. No program reads it; tests do.
#pragma once

extern int FileError;
// The number for a system error (errno).
int FileErrorFromErrno(int error);
