/*
 * Puts together the texts shown for a seller, a buyer and a service, and the template for the
 * second-hand information. The three texts are plain lines parted by newlines, while the template
 * is HTML. Only the service text reads the database; the others use just their arguments.
 */
#include "service/DetailTexts.h"

#include "store/Database.h"

namespace DetailTexts {

QString tidy(const QString &text)
{
    return text.trimmed();
}

QString seller(const QString &names, const QString &address, const QString &egn, const QString &idCard)
{
    // Labels stay even when a value is empty; without an ID card the text ends in "Лична карта:",
    // its last blank trimmed.
    return tidy(QStringLiteral("Продавач: ") + names + QLatin1Char('\n') + QStringLiteral("адрес: ") + address
        + QLatin1Char('\n') + QStringLiteral("ЕГН: ") + egn + QStringLiteral(";  Лична карта: ") + idCard);
}

QString buyer(const QString &names, const QString &address, const QString &info)
{
    // With an empty info the last newline is trimmed away, leaving two lines.
    return tidy(QStringLiteral("Купувач: ") + names + QLatin1Char('\n') + QStringLiteral("адрес: ") + address
        + QLatin1Char('\n') + info);
}

QString service(const Database &db, qlonglong idService)
{
    Statement st = db.prepare(QStringLiteral("SELECT Name, Address, Contact, `e-mail` FROM Services WHERE id = ?"));
    st.bind(1, idService);
    if (!st.step())
        return QString();
    // The name line is written even if empty, while the lines below are left out when their column
    // is.
    QString text = QStringLiteral("Сервиз: ") + st.text(0);
    if (!st.text(1).isEmpty())
        text += QStringLiteral("\nАдрес: ") + st.text(1);
    if (!st.text(2).isEmpty())
        text += QStringLiteral("\nЗа контакти: ") + st.text(2);
    if (!st.text(3).isEmpty())
        text += QStringLiteral("\nе-mail: ") + st.text(3);
    return tidy(text);
}

QString secondHandTemplate()
{
    // Six breaks join the seven entries, and the rule after the payment date parts seller from
    // buyer.
    return QStringList {
        QStringLiteral("<b>Данни за продавача</b>"),
        QStringLiteral("<a href=\"salor\">%salor</a>"),
        QStringLiteral("Приет на: %date_get"),
        QStringLiteral("Изплатен на: %date_pay<hr>"),
        QStringLiteral("<b>Данни за купувача</b>"),
        QStringLiteral("<a href=\"client\">%client</a>"),
        QStringLiteral("Продаден на: %date_sale"),
    }
        .join(QStringLiteral("<br>"));
}

} // namespace DetailTexts
