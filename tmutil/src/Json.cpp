#include "Json.h"

#include <cmath>
#include <cstdlib>

namespace tmutil::json {

const Value *Value::get(std::string_view key) const
{
    if (!isObject())
        return nullptr;
    const auto &obj = *std::get<std::shared_ptr<Object>>(v);
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &it->second;
}

long long Value::integer(std::string_view key, long long fallback) const
{
    const Value *m = get(key);
    if (!m || !std::holds_alternative<double>(m->v))
        return fallback;
    double d = std::get<double>(m->v);
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        return fallback;
    return static_cast<long long>(d);
}

double Value::number(std::string_view key, double fallback) const
{
    const Value *m = get(key);
    if (!m || !std::holds_alternative<double>(m->v))
        return fallback;
    return std::get<double>(m->v);
}

std::string Value::string(std::string_view key) const
{
    const Value *m = get(key);
    if (!m || !std::holds_alternative<std::string>(m->v))
        return {};
    return std::get<std::string>(m->v);
}

const Value::Array *Value::array() const
{
    return isArray() ? std::get<std::shared_ptr<Array>>(v).get() : nullptr;
}

namespace {

class Parser
{
public:
    explicit Parser(std::string_view s) : s_(s) {}

    std::optional<Value> document()
    {
        auto v = value(0);
        skipSpace();
        if (!v || pos_ != s_.size())
            return std::nullopt;
        return v;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;

    void skipSpace()
    {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool consume(char c)
    {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool literal(std::string_view word)
    {
        if (s_.substr(pos_, word.size()) != word)
            return false;
        pos_ += word.size();
        return true;
    }

    std::optional<Value> value(int depth)
    {
        if (depth > 64)
            return std::nullopt;
        skipSpace();
        if (pos_ >= s_.size())
            return std::nullopt;
        char c = s_[pos_];
        Value out;
        if (c == '{') {
            ++pos_;
            auto obj = std::make_shared<Value::Object>();
            if (!consume('}')) {
                do {
                    skipSpace();
                    auto key = string();
                    if (!key || !consume(':'))
                        return std::nullopt;
                    auto member = value(depth + 1);
                    if (!member)
                        return std::nullopt;
                    (*obj)[*key] = std::move(*member);
                } while (consume(','));
                if (!consume('}'))
                    return std::nullopt;
            }
            out.v = obj;
        } else if (c == '[') {
            ++pos_;
            auto arr = std::make_shared<Value::Array>();
            if (!consume(']')) {
                do {
                    auto e = value(depth + 1);
                    if (!e)
                        return std::nullopt;
                    arr->push_back(std::move(*e));
                } while (consume(','));
                if (!consume(']'))
                    return std::nullopt;
            }
            out.v = arr;
        } else if (c == '"') {
            auto str = string();
            if (!str)
                return std::nullopt;
            out.v = std::move(*str);
        } else if (literal("true")) {
            out.v = true;
        } else if (literal("false")) {
            out.v = false;
        } else if (literal("null")) {
            out.v = nullptr;
        } else {
            auto n = number();
            if (!n)
                return std::nullopt;
            out.v = *n;
        }
        return out;
    }

    std::optional<double> number()
    {
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-')
            ++pos_;
        while (pos_ < s_.size() &&
               ((s_[pos_] >= '0' && s_[pos_] <= '9') || s_[pos_] == '.' || s_[pos_] == 'e' ||
                s_[pos_] == 'E' || s_[pos_] == '+' || s_[pos_] == '-'))
            ++pos_;
        if (pos_ == start)
            return std::nullopt;
        std::string text(s_.substr(start, pos_ - start));
        char *end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size())
            return std::nullopt;
        return d;
    }

    static void appendUtf8(std::string &out, unsigned cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    std::optional<unsigned> hex4()
    {
        if (pos_ + 4 > s_.size())
            return std::nullopt;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    std::optional<std::string> string()
    {
        if (pos_ >= s_.size() || s_[pos_] != '"')
            return std::nullopt;
        ++pos_;
        std::string out;
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= s_.size())
                return std::nullopt;
            char e = s_[pos_++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                auto cp = hex4();
                if (!cp)
                    return std::nullopt;
                unsigned code = *cp;
                if (code >= 0xD800 && code < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    auto lo = hex4();
                    if (!lo)
                        return std::nullopt;
                    code = 0x10000 + ((code - 0xD800) << 10) + (*lo - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<Value> parse(std::string_view text)
{
    return Parser(text).document();
}

} // namespace tmutil::json
