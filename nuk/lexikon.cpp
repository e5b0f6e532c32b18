#include <nuk/lexikon.h>

#include <vector>

namespace nuk {

// A name is a chain of one node per letter, as long as the name. Destroyed member by
// member, each node would destroy the next inside its own destructor, one stack frame
// per letter: a long field name in a request would overflow the stack. So the nodes
// below are taken out first and destroyed one at a time, each with no children left.
Letter_base::~Letter_base()
{
    std::vector<std::unique_ptr<Letter_base>> pending;
    auto take_children = [&pending](Letter_base& node) {
        for (auto& child : node.next_) pending.push_back(std::move(child.second));
        node.next_.clear();
    };
    take_children(*this);
    while (!pending.empty()) {
        std::unique_ptr<Letter_base> node = std::move(pending.back());
        pending.pop_back();
        take_children(*node);
    }
}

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
