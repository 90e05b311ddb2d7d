#pragma once
// A field of the program state that may be unset, hold a number, or hold a text.
// Unset is neither 0 nor the empty text; the item files keep the difference.
#include <QString>
#include <optional>
#include <variant>

class Valor {
public:
    Valor() = default;                       // unset
    Valor(double n) : v_(n) {}
    Valor(int n) : v_(double(n)) {}
    Valor(const QString& t) : v_(t) {}
    Valor(const char* t) : v_(QString::fromUtf8(t)) {}

    static Valor unset() { return Valor(); }

    bool isUnset() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }

    // The number held; a text is read leniently (as the text boxes are); unset reads 0.
    double toNumber() const;
    // The number as a whole number, halves to even; unset reads 0.
    long long toInt() const;
    // The text held; a number is written as the item files write it ("." and no
    // leading blank); unset reads as the empty text.
    QString toText() const;

    // Equality as the screens compare values: two numbers by value, two texts
    // exactly, unset only with unset; a number never equals a text ("JEB" != 388).
    bool operator==(const Valor& o) const;
    bool operator==(double n) const { return isNumber() && std::get<double>(v_) == n; }
    bool operator==(int n) const { return *this == double(n); }
    bool operator==(const QString& t) const { return isText() && std::get<QString>(v_) == t; }
    bool operator==(const char* t) const { return *this == QString::fromUtf8(t); }

    // Unset, or the empty text: what the start-up and the menu rules treat as "nothing".
    bool isEmpty() const { return isUnset() || (isText() && std::get<QString>(v_).isEmpty()); }

private:
    std::variant<std::monostate, double, QString> v_;
};
