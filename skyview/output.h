// Output for programs whose output may go to a full disk or a closed pipe: a buffered
// writer on a file descriptor that reports every failed write, and the CSV and JSON
// forms of records, one schema for both.
#pragma once

#include <skyview/text_encoding.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Astro {

// A write that failed, with its errno (EPIPE when the reader has gone).
struct write_error {
    int code;
};

// Buffers text and writes it to a file descriptor; throws write_error when a write fails.
// Until flush, it writes whole lines only (a line longer than the buffer in pieces).
class output {
public:
    explicit output(int fd) : fd_(fd) {}
    output(const output&) = delete;
    output& operator=(const output&) = delete;

    output& operator<<(std::string_view text);
    void flush();
    // The text given is UTF-8; with latin1 it is written as ISO 8859-1 from here on.
    void set_encoding(text_encoding e) { encoding_ = e; }

private:
    int fd_;
    text_encoding encoding_ = text_encoding::utf8;
    std::string buffer_;
};

// A CSV field with RFC 4180 quoting: quoted when it holds a comma, a quote or a line
// break, quotes doubled.
std::string csv_field(std::string_view text);
// The header line of a record flattened to CSV: nested keys joined with '_'
// ({"apparent": {"ra": ...}} gives apparent_ra).
std::string csv_header(const nlohmann::ordered_json& record);
// The values of the record in the order of its header: numbers as JSON writes them,
// strings as they are, null as an empty field.
std::string csv_row(const nlohmann::ordered_json& record);

} // namespace Astro
