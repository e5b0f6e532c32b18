// The page renderer: every text escaped wherever it goes, header cells for the columns and
// for each row's name, and a whole document.
#include <web/page.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Astro;

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(Page, EveryTextIsEscapedAndTablesHaveHeaderCells)
{
    const std::string bad = "<script>\"'&";
    page_parts p;
    p.language = "de\"><script>";
    p.title = bad;
    p.action = "/form.cgi?\"><script>";
    p.form = "<input name=\"x\">";
    p.submit = bad;
    p.refusals = {bad};
    p.summary = {bad};
    p.tables = {page_table{bad, {bad, bad, bad}, {{bad, bad, bad}, {bad, bad, bad}}}};
    p.chart = true;
    p.marks = {{0, 0.5, bad, mark_kind::planet}};
    p.chart_title = bad;
    std::ostringstream out;
    write_page(out, p);
    const std::string html = out.str();

    EXPECT_EQ(count(html, "<script"), 0u) << html;
    // The title twice (head and h1), the mark's label twice (title and text), the column
    // titles once more in each cell's data-label, the rest once.
    EXPECT_EQ(count(html, "&lt;script&gt;&quot;&#39;&amp;"), 22u) << "every text escaped";
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"de&quot;&gt;&lt;script&gt;\">", 0), 0u);
    EXPECT_EQ(count(html, "<th scope=\"col\">"), 3u);
    EXPECT_EQ(count(html, "<th scope=\"row\">"), 2u);
    EXPECT_EQ(count(html, "<td data-label=\"&lt;script&gt;&quot;&#39;&amp;\">"), 4u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<input name=\"x\">"), std::string::npos) << "the form's markup is kept";
    EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
}

TEST(Page, ErrorPageIsAWholeDocument)
{
    std::ostringstream out;
    write_error_page(out, "en", "413 Payload Too Large", "<too> much");
    const std::string html = out.str();
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_NE(html.find("<title>413 Payload Too Large</title>"), std::string::npos);
    EXPECT_NE(html.find("&lt;too&gt; much"), std::string::npos);
    EXPECT_EQ(html.compare(html.size() - 8, 8, "</html>\n"), 0);
}

} // namespace
