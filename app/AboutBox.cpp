/*
 * Builds a modal, fixed-size dialog entirely in its constructor: the picture, the version and two
 * lines of text above one closing button. The widgets are children of the dialog, so Qt deletes
 * them with it. The position is worked out last, because it depends on what the layout already
 * holds.
 */
#include "app/AboutBox.h"

#include "app/Artwork.h"
#include "common/Version.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("За програмата"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(Artwork::picture());

    auto *version = new QLabel(QStringLiteral("версия ") + Version::text(), this);
    version->setObjectName(QStringLiteral("lbVersion"));
    QFont bold = version->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    version->setFont(bold);

    auto *publisher = new QLabel(QStringLiteral("Velmora — софтуер за сервизи и магазини"), this);
    publisher->setObjectName(QStringLiteral("lbPublisher"));
    auto *phone = new QLabel(QStringLiteral("Поддръжка: делнични дни 9:00 – 18:00"), this);
    phone->setObjectName(QStringLiteral("lbSupport"));

    auto *close = new QPushButton(QStringLiteral("Изход  (Esc)"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    // The button ends the dialog as accepted, while Esc goes through QDialog's own handling and
    // ends it as rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setVerticalSpacing(8);
    layout->addWidget(picture, 0, 0, 1, 2, Qt::AlignHCenter);
    layout->addWidget(version, 1, 0, 1, 2);
    layout->addWidget(publisher, 2, 0, 1, 2);
    layout->addWidget(phone, 3, 0, 1, 2);
    layout->addWidget(close, 4, 1, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The dialog has not been shown yet, so its size hint stands in for its size. With a hint of
    // 400 by 300 and a screen centre at (960, 540), the top left corner goes to (760, 390).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}
