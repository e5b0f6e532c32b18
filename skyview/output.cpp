/*
 * Collects text in memory and passes it to the descriptor in large blocks, and turns JSON records
 * into CSV lines for it. Text below the block size leaves only through flush(), so a caller ends
 * with that call. Header and row come from two walks over a record in the same order, so one
 * header serves many rows only while their records have the same keys in the same order.
 */
#include <skyview/output.h>

#include <cerrno>
#include <unistd.h>

namespace Astro {

namespace {

constexpr std::size_t buffer_size = 1 << 16;

void write_all(int fd, const char* data, std::size_t size)
{
    // write may take only part of the data, so the loop goes on from where it stopped; an
    // interrupted call is repeated unchanged.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw write_error{errno};
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void flatten_names(const nlohmann::ordered_json& record, const std::string& prefix, std::string& line)
{
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string name = prefix.empty() ? it.key() : prefix + "_" + it.key();
        if (it->is_object()) {
            flatten_names(*it, name, line);
        } else {
            if (!line.empty()) line += ',';
            line += csv_field(name);
        }
    }
}

void flatten_values(const nlohmann::ordered_json& record, std::string& line, bool& first)
{
    for (const auto& value : record) {
        if (value.is_object()) {
            flatten_values(value, line, first);
            continue;
        }
        // A flag, not line.empty() as for the names: a null first value leaves the line empty yet
        // needs its comma, so null then 1 gives ",1".
        if (!first) line += ',';
        first = false;
        if (value.is_string()) line += csv_field(value.get_ref<const std::string&>());
        else if (!value.is_null()) line += csv_field(value.dump());
    }
}

} // namespace

output& output::operator<<(std::string_view text)
{
    if (encoding_ == text_encoding::latin1) buffer_ += latin1_of_utf8(text);
    else buffer_.append(text);
    if (buffer_.size() < buffer_size) return *this;
    // Whole lines only, so that output cut off (the program killed) ends with a whole row.
    const std::size_t end = buffer_.rfind('\n');
    if (end == std::string::npos) {
        flush();
        return *this;
    }
    std::string rest = buffer_.substr(end + 1);
    buffer_.resize(end + 1);
    flush();
    // flush() has left the buffer empty; the unfinished last line becomes its new start.
    buffer_ = std::move(rest);
    return *this;
}

void output::flush()
{
    // Emptied first, so that a failed write is not tried again by a later flush.
    std::string pending;
    pending.swap(buffer_);
    write_all(fd_, pending.data(), pending.size());
}

std::string csv_field(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // The text a"b comes out as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string csv_header(const nlohmann::ordered_json& record)
{
    std::string line;
    flatten_names(record, "", line);
    return line;
}

std::string csv_row(const nlohmann::ordered_json& record)
{
    std::string line;
    bool first = true;
    flatten_values(record, line, first);
    return line;
}

} // namespace Astro
