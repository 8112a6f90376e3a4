#pragma once

#include "common/Currency.h"

#include <QString>

// The currency in which a window's figures were shown and typed. A window
// opened before midnight of the changeover and saved after it finds the
// currency changed under its figures: they are then carried over into the
// currency of the moment (a figure in leva is due in euro at the fixed rate),
// the window says so and waits for the operator to look at them again, so that
// nothing is stored or printed in a currency other than the one it shows.
class TypedCurrency {
public:
    explicit TypedCurrency(const Currency &shown = Currency::today())
        : m_shown(shown)
    {
    }

    const Currency &shown() const { return m_shown; }
    bool changedBy(const Currency &now) const { return !(now == m_shown); }

    // A figure typed in shown(), in `now`: a leva figure becomes euro at the
    // fixed rate, half up to the cent; any other stays as typed.
    double carried(double typed, const Currency &now) const;
    void moveTo(const Currency &now) { m_shown = now; }

    inline static const QString caption = QStringLiteral("Съобщение");
    // What the operator is told after the figures were carried to `now`;
    // `button` is the window's command that stores them ("Запис", "OK").
    static QString message(const Currency &now, const QString &button);

private:
    Currency m_shown;
};
