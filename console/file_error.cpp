// The file error number and the table that turns a system error (errno) into
// the numbers the file services record.
#include "file_error.h"

#include <cerrno>

int FileError = 0;

namespace {
struct ErrnoNumber {
    int error;
    int number;
};

const ErrnoNumber kErrnoNumbers[] = {
    {ENOENT, 53},       {ENOTDIR, 76},     {ELOOP, 76},        {EMFILE, 78},
    {ENFILE, 78},       {EACCES, 75},      {EPERM, 75},        {EISDIR, 75},
    {EBADF, 52},        {ENODEV, 77},      {EXDEV, 74},        {ETXTBSY, 86},
    {EBUSY, 86},        {ENOLCK, 85},      {EDEADLK, 85},      {EROFS, 70},
    {ENOSPC, 61},       {EDQUOT, 61},      {EFBIG, 61},        {EIO, 57},
    {ENXIO, 68},        {ENOMEDIUM, 71},   {EMEDIUMTYPE, 72},  {ENAMETOOLONG, 64},
};
}  // namespace

int FileErrorFromErrno(int error) {
    for (const ErrnoNumber& entry : kErrnoNumbers)
        if (entry.error == error) return entry.number;
    return 127;
}
