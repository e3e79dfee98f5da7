// "kivo /h" in a real pseudo-terminal: the manual of the packaged layout
// shows though it is not executable, a file planted under the manual's name
// is not run, and kivo ended while the manual shows puts the terminal back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "pty_screen.h"
#include "temp_dir.h"

namespace {

// kivo copied into dir/usr/bin, and the manual (made not executable) into
// dir/usr/share/kivo when wanted; returns kivo's path.
std::string InstallKivo(const TempDir& dir, bool with_manual) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path() + "/usr/bin");
    const std::string kivo = dir.path() + "/usr/bin/kivo";
    fs::copy_file(BinaryPath("kivo"), kivo);
    if (with_manual) {
        fs::create_directories(dir.path() + "/usr/share/kivo");
        const std::string manual = dir.path() + "/usr/share/kivo/KIVO-DOC.EXE";
        fs::copy_file(BinaryPath("KIVO-DOC.EXE"), manual);
        chmod(manual.c_str(), 0644);
    }
    return kivo;
}

PtyOptions KivoHelp(const std::string& kivo, const std::string& cwd) {
    PtyOptions options;
    options.argv = {kivo, "/h"};
    options.cwd = cwd;
    return options;
}

TEST(ConverterManualE2e, PackagedManualShowsThoughItIsNotExecutable) {
    TempDir dir;
    const std::string kivo_path = InstallKivo(dir, true);
    std::filesystem::create_directory(dir.path() + "/work");
    PtyScreen kivo(KivoHelp(kivo_path, dir.path() + "/work"));
    ASSERT_TRUE(kivo.WaitForText(2, 1, "Chapter 2. Converting text files")) << kivo.RowText(2);
    kivo.Send("x");
    ASSERT_TRUE(kivo.WaitForText(5, 3, "What file do you want to use ?"));
    EXPECT_EQ(kivo.Text(1, 37, 4), "KIVO");
    kivo.Send("\r");
    ASSERT_TRUE(kivo.WaitForText(10, 3, "Press any key."));
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);
    EXPECT_EQ(kivo.Output().find("Permission denied"), std::string::npos);
}

TEST(ConverterManualE2e, FilePlantedUnderTheManualsNameIsNotRun) {
    TempDir dir;
    const std::string kivo_path = InstallKivo(dir, false);
    const std::string planted =
        dir.Write("KIVO-DOC.EXE", "#!/bin/sh\necho ran > '" + dir.path() + "/planted-ran'\n");
    ASSERT_EQ(chmod(planted.c_str(), 0755), 0);
    PtyScreen kivo(KivoHelp(kivo_path, dir.path()));
    ASSERT_TRUE(kivo.WaitForText(5, 3, "KIVO-DOC.EXE not available in directory.")) << kivo.RowText(5);
    ASSERT_TRUE(kivo.WaitForText(6, 3, "What file do you want to use ?"));
    kivo.Send("\r");
    ASSERT_TRUE(kivo.WaitForText(11, 3, "Press any key.")) << kivo.RowText(11);
    kivo.Send("x");
    EXPECT_EQ(kivo.WaitExit(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/planted-ran"));
}

// Ended while the manual shows: nothing of the manual stays on the
// terminal, which is put back (main screen, no mouse reports).
TEST(ConverterManualE2e, EndedWhileTheManualShowsPutsTheTerminalBack) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) {
        TempDir dir;
        const std::string kivo_path = InstallKivo(dir, false);
        std::filesystem::copy_file(BinaryPath("KIVO-DOC.EXE"), dir.path() + "/KIVO-DOC.EXE");
        PtyScreen kivo(KivoHelp(kivo_path, dir.path()));
        ASSERT_TRUE(kivo.WaitForText(2, 1, "Chapter 2. Converting text files")) << strsignal(signal_number);
        ASSERT_TRUE(kivo.MouseReporting()) << strsignal(signal_number);
        kivo.SignalChildOnly(signal_number);  // kivo alone, as kill(1) does
        EXPECT_NE(kivo.WaitExit(), 0) << strsignal(signal_number);
        EXPECT_FALSE(kivo.AltScreen()) << strsignal(signal_number);
        EXPECT_FALSE(kivo.MouseReporting()) << strsignal(signal_number);
    }
}
}  // namespace
