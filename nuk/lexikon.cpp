#include <nuk/lexikon.h>

namespace nuk {

Letter_base::~Letter_base() = default;
Lexikon_base::~Lexikon_base() = default;

const Letter_base* Letter_base::operator[](const char* key) const
{
    const Letter_base* node = this;
    if (!key) return node;
    for (const char* c = key; *c && node; ++c) {
        auto it = node->next_.find(*c);
        node = it == node->next_.end() ? nullptr : it->second.get();
    }
    return node;
}

void Letter_base::store(const std::string& name, const std::string& value)
{
    if (name.empty()) return;
    Letter_base* node = this;
    for (char c : name) {
        auto& child = node->next_[c];
        if (!child) child = std::make_unique<Letter_base>();
        node = child.get();
    }
    if (node->has_value_) return;
    node->value_ = value;
    node->has_value_ = true;
}

} // namespace nuk
