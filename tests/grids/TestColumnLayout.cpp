// Layout keys and values, and header text without markup.
#include "grids/ColumnLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(StripTagsTest, Headers)
{
    const std::pair<QString, QString> cases[] = {
        {"商品编码", "商品编码"},
        {"<P align=center>商品编码</P>", "商品编码"},
        {"<P><B>数量</B></P>", "数量"},
        {"", ""},
        {"a>b", "b"},
    };
    // The "a>b" case gives "b": text before a lone ">" is dropped along with it.
    for (const auto& [header, plain] : cases)
        EXPECT_EQ(StripTags(header), plain) << header.toStdString();
}

TEST(ColumnLayoutKeyTest, Keys)
{
    // With 1 the unit text is ignored. With 2 it is appended after "|", unless it equals the
    // header.
    EXPECT_EQ(ColumnLayoutKey("<P align=center>商品编码</P>", 1, "x"), "商品编码");
    EXPECT_EQ(ColumnLayoutKey("<P align=center>商品编码</P>", 2, "箱"), "商品编码|箱");
    EXPECT_EQ(ColumnLayoutKey("数量", 2, "数量"), "数量");
    // Empty header and unit give the same fixed key for either count.
    EXPECT_EQ(ColumnLayoutKey("", 1, ""), "12345");
    EXPECT_EQ(ColumnLayoutKey("", 2, ""), "12345");
}

TEST(LayoutValueTest, SplitAndFormat)
{
    struct Case {
        QString value, flag, width;
    } cases[] = {{"1,120", "1", "120"}, {"0,0", "0", "0"}, {"80", "", "80"}, {"1,", "1", ""},
                 {"1,2,3", "1", "2,3"}};
    for (const Case& c : cases) {
        // The value is split at the first comma only. A value with no comma is all width and has
        // an empty flag, and "1,2,3" keeps "2,3" as its width.
        const TLayoutValue v = ParseLayoutValue(c.value);
        EXPECT_EQ(v.Flag, c.flag);
        EXPECT_EQ(v.Width, c.width);
    }
    EXPECT_EQ(LayoutValueText(true, 120), "1,120");
    EXPECT_EQ(LayoutValueText(false, 0), "0,0");
    // An empty folder gives a lone backslash; non-empty folders come back unchanged.
    EXPECT_EQ(LayoutDir(""), "\\");
    EXPECT_EQ(LayoutDir("/tmp/x/"), "/tmp/x/");
    EXPECT_EQ(LayoutDir("c:\\a\\"), "c:\\a\\");
}

} // namespace
