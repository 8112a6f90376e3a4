/*
 * Converts figures typed before a change of currency and words the notice the operator gets about
 * it; the window itself keeps the order of reading, converting and showing.
 */
#include "secondhand/TypedCurrency.h"

#include <QLocale>

double TypedCurrency::carried(double typed, const Currency &now) const
{
    // Only leva to euro is converted: 200.00 leva becomes 102.26 euro, since 200 / 1.95583 =
    // 102.258.
    if (m_shown.unit() == Currency::Unit::Lev && now.unit() == Currency::Unit::Euro)
        return Currency::euroFromLeva(typed);
    return typed;
}

QString TypedCurrency::message(const Currency &now, const QString &button)
{
    const QString check = QStringLiteral("Моля, проверете ги и натиснете „%1“ отново.").arg(button);
    if (now.unit() == Currency::Unit::Euro) {
        // The rate as the law writes it, five decimals.
        const QString rate = QLocale(QLocale::Bulgarian).toString(Currency::levaPerEuro, 'f', 5);
        return QStringLiteral("Докато прозорецът беше отворен, валутата се смени на %1.\r"
                              "Въведените суми са преизчислени в %1 по фиксирания курс %2%3 за 1%4. ")
                   .arg(now.unitWords(), rate, Currency::lev().afterFigure(), now.afterFigure())
            + check;
    }
    // In any other direction carried() leaves the figures as typed, so this text speaks of no
    // conversion.
    return QStringLiteral("Докато прозорецът беше отворен, валутата се смени на %1.\rСумите вече са в %1. ")
               .arg(now.unitWords())
        + check;
}
