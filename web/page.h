// The HTML5 page of the sky: the form, messages about refused values, the table of the
// bodies and the chart, with a small stylesheet for narrow screens and no script.
#pragma once

#include <skyview/skychart.h>

#include <ostream>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

// A table whose first column names the rows: written with <th> cells for the column
// titles and for each row's name. All texts UTF-8, written escaped.
struct page_table {
    std::string caption;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// What the page shows. Texts are UTF-8 and written escaped, except form, which is markup.
struct page_parts {
    std::string language = "en";       // the lang attribute: "en" or "de"
    std::string title;
    std::string action;                 // the path the form posts to, without a query
    std::string form;                   // the form's fields as markup (their values are numbers)
    std::string submit;                 // the text of the submit button
    std::vector<std::string> refusals;  // why values were not used, one message each
    std::vector<std::string> summary;   // lines about the observer and the instant
    std::vector<page_table> tables;
    bool chart = false;                 // whether to draw the chart
    std::vector<chart_mark> marks;
    std::vector<chart_star> stars;      // drawn behind the marks
    std::string chart_title;
};

// A table's caption with the zone of its times: "... (times in Europe/Vienna)", in the
// language of lang::id; UTC where zone is null. UTF-8.
std::string caption_with_zone(const std::string& caption, const date::time_zone* zone);

// Writes the whole document, from <!DOCTYPE html> to </html>.
void write_page(std::ostream& out, const page_parts& parts);

// The short document of a refused request: status text such as "413 Payload Too Large".
void write_error_page(std::ostream& out, const std::string& language, const std::string& status,
                      const std::string& message);

} // namespace Astro
