#pragma once

// An amount of money in whole cents: what a typed amount box is read into
// once, what an amount field stores (Single fields hold the value to the
// cent) and what a report adds up. Computations with rules of their own
// (the fee base summed in single precision, the lease duty) take its double
// and give theirs back through fromDouble, at the place they are computed.

#include <QtGlobal>

#include <compare>
#include <optional>

class QString;

namespace pv {

class Money
{
public:
    constexpr Money() = default; // 0,00
    static constexpr Money fromCents(qint64 cents)
    {
        Money m;
        m.m_cents = cents;
        return m;
    }
    // A typed amount by the rule of every amount box: a decimal comma or
    // point, an optional minus, thousands grouped by one blank before each
    // three digits ("1 234,56"), blanks around; empty is 0. To the nearest
    // cent, halves away from zero. Nothing for any other text, or for an
    // amount beyond kMaxAmount once rounded.
    static std::optional<Money> fromTyped(const QString& text);
    // A cell of the rent history or of a typed account line, read as those
    // grids always read it: the number the text begins with ("12,5 F" gives
    // 12,50, "1,234,5" gives 1,23); empty is 0. Nothing for a text that holds
    // no number at all, which those grids used to store as 0 without a word,
    // or for an amount beyond kMaxAmount.
    static std::optional<Money> fromCell(const QString& text);
    // A computed or stored value to the nearest cent (RoundToCent); nothing
    // when it is not finite or lies beyond kMaxAmount.
    static std::optional<Money> fromDouble(double value);

    qint64 cents() const { return m_cents; }
    // cents / 100: what an amount field is given, and reads back as it is.
    double toDouble() const { return double(m_cents) / 100.0; }
    bool isZero() const { return m_cents == 0; }

    friend constexpr Money operator+(Money a, Money b) { return fromCents(a.m_cents + b.m_cents); }
    friend constexpr Money operator-(Money a, Money b) { return fromCents(a.m_cents - b.m_cents); }
    friend constexpr Money operator-(Money a) { return fromCents(-a.m_cents); }
    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    qint64 m_cents = 0;
};

} // namespace pv
