#include <web/page.h>

#include <skyview/markup.h>

namespace Astro {

namespace {

// Readable on a phone: the page fits the screen, the table scrolls sideways on its own.
const char* const stylesheet =
    "body{font-family:system-ui,sans-serif;margin:0 auto;max-width:72em;padding:0 .8em;line-height:1.4}"
    "form{margin:1em 0}fieldset{border:1px solid #bbb;margin:.5em 0}input,select{font:inherit;max-width:6em}"
    "label{margin-right:.8em;white-space:nowrap}table.date td.gap{width:2em}"
    ".refused{border-left:.3em solid #c00;padding:.2em .6em;background:#fee}"
    ".scroll{overflow-x:auto}.scroll table{border-collapse:collapse;margin:1em 0}"
    ".scroll th,.scroll td{padding:.2em .6em;text-align:right;white-space:nowrap;border-bottom:1px solid #ddd}"
    "th[scope=row],thead th{text-align:left}caption{text-align:left;font-weight:bold}"
    "svg.chart{max-width:100%;height:auto}";

void write_head(std::ostream& out, const std::string& language, const std::string& title)
{
    out << "<!DOCTYPE html>\n<html lang=\"" << escape_markup(language) << "\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" << escape_markup(title)
        << "</title>\n<style>" << stylesheet << "</style>\n</head>\n<body>\n<h1>" << escape_markup(title)
        << "</h1>\n";
}

void write_table(std::ostream& out, const page_table& t)
{
    out << "<div class=\"scroll\"><table>\n";
    if (!t.caption.empty()) out << "<caption>" << escape_markup(t.caption) << "</caption>\n";
    out << "<thead><tr>";
    for (const std::string& h : t.header) out << "<th scope=\"col\">" << escape_markup(h) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : t.rows) {
        out << "<tr>";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i == 0)
                out << "<th scope=\"row\">" << escape_markup(row[i]) << "</th>";
            else
                out << "<td>" << escape_markup(row[i]) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</tbody></table></div>\n";
}

} // namespace

void write_page(std::ostream& out, const page_parts& p)
{
    write_head(out, p.language, p.title);
    out << "<form method=\"post\" action=\"" << escape_markup(p.action) << "\">\n"
        << "<input type=\"hidden\" name=\"lang\" value=\"" << escape_markup(p.language) << "\">\n"
        << p.form << "\n<p><button type=\"submit\" id=\"show\">" << escape_markup(p.submit)
        << "</button></p>\n</form>\n";
    for (const std::string& r : p.refusals) out << "<p class=\"refused\" role=\"alert\">" << escape_markup(r) << "</p>\n";
    for (const std::string& s : p.summary) out << "<p class=\"summary\">" << escape_markup(s) << "</p>\n";
    for (const page_table& t : p.tables) write_table(out, t);
    if (p.chart) {
        out << "<figure>\n";
        write_sky_chart(out, p.marks, p.chart_title, p.stars);
        out << "</figure>\n";
    }
    out << "</body>\n</html>\n";
}

void write_error_page(std::ostream& out, const std::string& language, const std::string& status,
                      const std::string& message)
{
    write_head(out, language, status);
    out << "<p class=\"refused\" role=\"alert\">" << escape_markup(message) << "</p>\n</body>\n</html>\n";
}

} // namespace Astro
