#include <web/page.h>

#include <skyview/markup.h>

#include <skyview/records.h>

#include <date/tz.h>

namespace Astro {

namespace {

// A table whose rows are written as blocks of "column value" lines (the column from each
// cell's data-label), side by side where there is room: for tables wider than the screen.
std::string stacked(const std::string& table)
{
    const std::string t = ".scroll " + table;
    return t + "," + t + " caption," + t + " tbody," + t + " tr," + t + " th," + t + " td{display:block}" + t +
           " thead{display:none}" + t + " tbody{display:grid;grid-template-columns:repeat(auto-fill,minmax(16em,1fr));"
           "column-gap:1.5em}" + t + " tr{margin:.6em 0;border-bottom:1px solid #bbb}" + t + " th," + t +
           " td{border:0;padding:.1em 0;text-align:left;white-space:normal}" + t +
           " td{display:flex;justify-content:space-between;gap:1em}" + t +
           " td::before{content:attr(data-label);color:#555}";
}

// Readable on a phone: the page fits a screen 400 px wide without sideways scrolling. The
// fields wrap (the clock below the day on a phone); the tables of many columns become
// blocks below 90em (the page is at most 90em wide), every table below 40em; the chart
// fills the width, up to 640 px.
const std::string stylesheet =
    "body{font-family:system-ui,sans-serif;margin:0 auto;max-width:90em;padding:0 .8em;line-height:1.4;"
    "overflow-wrap:anywhere}"
    "form{margin:1em 0}fieldset{border:1px solid #bbb;margin:.5em 0;min-width:0}"
    "input,select{font:inherit;max-width:100%;box-sizing:border-box}input[size=\"5\"]{width:3.6em}"
    "input[size=\"8\"]{width:4.6em}"
    "label{display:inline-block;max-width:100%;margin:.1em .8em .1em 0}"
    "table.date,table.date tbody,table.date tr{display:flex;flex-wrap:wrap}table.date td.gap{width:1em}"
    ".refused{border-left:.3em solid #c00;padding:.2em .6em;background:#fee}"
    ".scroll{overflow-x:auto}.scroll table{border-collapse:collapse;margin:1em 0;font-size:.95em}"
    ".scroll th,.scroll td{padding:.2em .4em;text-align:right;white-space:nowrap;border-bottom:1px solid #ddd}"
    "th[scope=row],thead th{text-align:left}caption{text-align:left;font-weight:bold}"
    "@media (max-width:90em){" + stacked("table.wide") + "}@media (max-width:40em){" + stacked("table") +
    "table.date td.gap{flex-basis:100%}}"
    "figure{margin:1em 0}svg.chart{display:block;width:100%;max-width:640px;height:auto}";

// [columns] a table wider than this does not fit a desktop screen in a row each.
constexpr std::size_t wide_table = 8;

void write_head(std::ostream& out, const std::string& language, const std::string& title)
{
    out << "<!DOCTYPE html>\n<html lang=\"" << escape_markup(language) << "\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" << escape_markup(title)
        << "</title>\n<style>" << stylesheet << "</style>\n</head>\n<body>\n<h1>" << escape_markup(title)
        << "</h1>\n";
}

void write_table(std::ostream& out, const page_table& t)
{
    out << "<div class=\"scroll\"><table" << (t.header.size() > wide_table ? " class=\"wide\"" : "") << ">\n";
    if (!t.caption.empty()) out << "<caption>" << escape_markup(t.caption) << "</caption>\n";
    out << "<thead><tr>";
    for (const std::string& h : t.header) out << "<th scope=\"col\">" << escape_markup(h) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    for (const std::vector<std::string>& row : t.rows) {
        out << "<tr>";
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i == 0)
                out << "<th scope=\"row\">" << escape_markup(row[i]) << "</th>";
            else if (i < t.header.size() && !t.header[i].empty())
                out << "<td data-label=\"" << escape_markup(t.header[i]) << "\">" << escape_markup(row[i]) << "</td>";
            else
                out << "<td>" << escape_markup(row[i]) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</tbody></table></div>\n";
}

} // namespace

std::string caption_with_zone(const std::string& caption, const date::time_zone* zone)
{
    static const lang times_in("times in ", "Zeiten in ", nullptr);
    return caption + " (" + utf8(times_in.Text()) + (zone ? zone->name() : std::string("UTC")) + ")";
}

void write_page(std::ostream& out, const page_parts& p)
{
    write_head(out, p.language, p.title);
    out << "<form method=\"post\" action=\"" << escape_markup(p.action) << "\">\n"
        << "<input type=\"hidden\" name=\"lang\" value=\"" << escape_markup(p.language) << "\">\n"
        // Enter in a field presses the first submit button: this one, which shows what was
        // typed, and not a button among the fields such as the now button.
        << "<button type=\"submit\" hidden></button>\n"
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
