// The programs of the Debian package, unpacked into a temporary root, in a
// real pseudo-terminal: kivo names the package's version and converts a
// text into a document that shows its first page, kivo /h finds the manual
// in share/kivo, and kivopop runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "file_bytes.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "text_origin.h"

namespace {

const std::string Work = KIVO_PACKAGE_WORK;
const std::string Kivo = Work + "/root/usr/bin/kivo";


PtyOptions Packaged(const std::string& cwd, const std::vector<std::string>& words) {
    PtyOptions options;
    options.argv = {Kivo};
    options.argv.insert(options.argv.end(), words.begin(), words.end());
    options.cwd = cwd;
    return options;
}

TEST(PackageE2e, KivoNamesThePackagesVersion) {
    std::string version = FileBytes(Work + "/version");
    ASSERT_FALSE(version.empty()) << "Package.build writes the package's Version field";
    TempDir dir;
    PtyOptions options = Packaged(dir.path(), {"--version"});
    options.stdout_file = dir.path() + "/out";
    PtyScreen kivo(options);
    EXPECT_EQ(kivo.WaitExit(), 0);
    EXPECT_EQ(dir.Read("out"), "kivo " + version);  // the field ends in a line end too
}

TEST(PackageE2e, ConvertsATextWhoseDocumentShowsPageOne) {
    TempDir dir;
    std::string text;
    for (int n = 1; n <= 30; ++n) text += "Line " + std::to_string(n) + " of the notes\n";
    dir.Write("notes.txt", text);
    {
        PtyOptions options = Packaged(dir.path(), {"notes.txt"});
        options.stdin_file = dir.Write("answers", "");
        options.stdout_file = dir.path() + "/messages";
        PtyScreen kivo(options);
        EXPECT_EQ(kivo.WaitExit(), 0);
        ASSERT_NE(dir.Read("messages").find("File copied."), std::string::npos) << dir.Read("messages");
    }
    const std::string document = dir.path() + "/NOTES.EXE";
    ASSERT_EQ(std::filesystem::file_size(document), static_cast<uintmax_t>(TextOrigin) + text.size());
    PtyOptions reader;
    reader.argv = {document};
    reader.cwd = dir.path();
    PtyScreen shown(reader);
    EXPECT_TRUE(shown.WaitForText(1, 55, "PAGE:1/   2")) << shown.RowText(1);
    EXPECT_TRUE(shown.WaitForText(2, 1, "Line 1 of the notes")) << shown.RowText(2);
    EXPECT_TRUE(shown.WaitForText(25, 1, "Line 24 of the notes")) << shown.RowText(25);
    shown.Send("\x1b");  // Escape ends the reader
    EXPECT_EQ(shown.WaitExit(), 0);
}

// The manual is not beside the installed kivo nor in the current directory:
// only ../share/kivo has it.
TEST(PackageE2e, HelpFindsTheManualInShareKivo) {
    ASSERT_TRUE(std::filesystem::exists(Work + "/root/usr/share/kivo/KIVO-DOC.EXE"));
    ASSERT_FALSE(std::filesystem::exists(Work + "/root/usr/bin/KIVO-DOC.EXE"));
    TempDir dir;
    PtyScreen kivo(Packaged(dir.path(), {"/h"}));
    ASSERT_TRUE(kivo.WaitForText(2, 1, "Chapter 2. Converting text files"))
        << kivo.RowText(1) << "\n" << kivo.RowText(2) << "\n" << kivo.RowText(5);
    EXPECT_TRUE(kivo.WaitForText(1, 60, "Press any key to exit")) << kivo.RowText(1);
    kivo.Send("x");
    ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
    kivo.Send("\r");
    ASSERT_TRUE(kivo.WaitForText(10, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);  // no source given, nothing made
}

#if KIVO_WITH_KIVOPOP
// The packaged kivopop finds its libraries, names the package's version in
// its banner and ends with the status of the command it hosts.
TEST(PackageE2e, KivopopNamesTheVersionAndEndsWithItsCommandsStatus) {
    std::string version = FileBytes(Work + "/version");
    version.erase(version.find_last_not_of("\n") + 1);
    TempDir dir;
    PtyOptions options;
    options.argv = {Work + "/root/usr/bin/kivopop", "/bin/sh", "-c", "echo hosted; exit 7"};
    options.cwd = dir.path();
    options.unset_env = {"KIVOPOP"};
    PtyScreen kivopop(options);
    EXPECT_EQ(kivopop.WaitExit(std::chrono::milliseconds(20000)), 7) << kivopop.Output();
    EXPECT_NE(kivopop.Output().find("KIVOPOP " + version + " "), std::string::npos) << kivopop.Output();
    EXPECT_NE(kivopop.Output().find("hosted"), std::string::npos) << kivopop.Output();
}
#endif

}  // namespace
