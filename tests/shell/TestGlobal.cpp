/*
 * Checks how ShowHostErrors turns a host's error value into text, with or without an error box,
 * and how IniPath, ReadIni and WriteIni locate and use INI files.
 */
#include "shell/global.h"

#include "platform/win/Module.h"
#include "support/DialogAnswerer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Without a window the lines are joined with CRLF, after the prefix when it is not empty; a plain
// string or an empty value gives the fixed fallback text, while an empty list gives an empty
// string.
TEST(Global, ShowHostErrorsWithoutWindowOnlyJoins)
{
    const QVariant Lines = QStringList{"x", "y"};
    EXPECT_EQ(ShowHostErrors(nullptr, Lines, ""), "x\r\ny");
    EXPECT_EQ(ShowHostErrors(nullptr, Lines, "保存失败"), "保存失败\r\nx\r\ny");
    EXPECT_EQ(ShowHostErrors(nullptr, QVariant("x"), ""), "未知错误！");
    EXPECT_EQ(ShowHostErrors(nullptr, QVariant(), "P"), "P\r\n未知错误！");
    EXPECT_EQ(ShowHostErrors(nullptr, QStringList{}, ""), "");
    // An array of variants is an array too; an element that is no text ends the lines there.
    EXPECT_EQ(ShowHostErrors(nullptr, QVariantList{"x", 7}, ""), "x\r\n7");
    // The nested list ends the join, so z is dropped and the fallback text follows x.
    EXPECT_EQ(ShowHostErrors(nullptr, QVariantList{"x", QVariantList{"y"}, "z"}, ""),
              "x\r\n未知错误！");
}

TEST(Global, ShowHostErrorsShowsAnErrorBox)
{
    QWidget Owner;
    TDialogAnswerer Answerer;
    Answerer.PressKey(Qt::Key_Return);
    // With an owner window the same text is also shown in a box captioned 错误, answered here by
    // Return.
    EXPECT_EQ(ShowHostErrors(&Owner, QStringList{"单据不存在"}, ""), "单据不存在");
    EXPECT_EQ(Answerer.Answered(), 1);
    EXPECT_EQ(Answerer.Caption(), "错误");
    EXPECT_EQ(Answerer.Text(), "单据不存在");
}

TEST(Global, IniPathRule)
{
    // The folder is prefixed exactly as given, with no separator added; an empty folder or a lone
    // backslash means the executable's folder.
    EXPECT_EQ(IniPath("Vornaskpos.ini", "/data/cfg/"), "/data/cfg/Vornaskpos.ini");
    EXPECT_EQ(IniPath("Vornaskpos.ini", "/data/cfg"), "/data/cfgVornaskpos.ini");
    EXPECT_EQ(IniPath("Vornaskpos.ini", ""), GetModuleFolder() + "Vornaskpos.ini");
    EXPECT_EQ(IniPath("Vornaskpos.ini", "\\"), GetModuleFolder() + "Vornaskpos.ini");
}

TEST(Global, ReadIniAndWriteIni)
{
    QTemporaryDir Dir;
    const QString Folder = Dir.path() + "/";
    EXPECT_EQ(ReadIni("a.ini", "headquarterszp", "CalcKcl", "0", Folder), "0");
    WriteIni("a.ini", "headquarterszp", "CalcKcl", "1", Folder);
    // Section and key names match regardless of case, and a value written as empty reads back
    // empty rather than as the default.
    WriteIni("a.ini", "HEADQUARTERSZP", "DateBegin", "", Folder);
    EXPECT_EQ(ReadIni("a.ini", "headquarterszp", "calckcl", "0", Folder), "1");
    EXPECT_EQ(ReadIni("a.ini", "headquarterszp", "DateBegin", "x", Folder), "");
}

TEST(Global, ReadIniWithoutFolderUsesTheExecutablesFolder)
{
    const QString Name = "QuarnGlobalTest.ini";
    // WriteIni with an empty folder and ReadIni with a backslash both use the executable's folder;
    // the file is removed afterwards.
    WriteIni(Name, "S", "K", "v", "");
    EXPECT_TRUE(QFile::exists(GetModuleFolder() + Name));
    EXPECT_EQ(ReadIni(Name, "S", "K", "", "\\"), "v");
    QFile::remove(GetModuleFolder() + Name);
}

} // namespace
