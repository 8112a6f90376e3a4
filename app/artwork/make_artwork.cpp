// Draws the program's icon and splash picture into the PNG files beside this
// source, which the program carries as resources. Run it again after changing
// the drawing: cmake --build build --target make_artwork && QT_QPA_PLATFORM=offscreen build/bin/make_artwork
// app/artwork
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QTransform>

#include <cmath>

namespace {

const QColor Navy(0x1f, 0x4e, 0x79);
const QColor DeepNavy(0x12, 0x2e, 0x4a);
const QColor Amber(0xf2, 0xa9, 0x00);
const QColor PaleBlue(0xd6, 0xe4, 0xf0);

// A gear of `teeth` teeth around `centre`, with a round hole.
QPainterPath gear(QPointF centre, double outer, double body, double hole, int teeth)
{
    QPainterPath path;
    path.addEllipse(centre, body, body);
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        const double w = body * 0.42;
        // The tooth reaches a fifth of the body radius into the body, so the union leaves no gap
        // on the curved edge. With outer 40 and body 31 it runs from y -40 to -24.8.
        tooth.addRoundedRect(QRectF(-w / 2, -outer, w, outer - body + body * 0.2), w * 0.18, w * 0.18);
        // The transform applies in reverse order: the tooth is turned about the origin first and
        // then moved to the centre. Eight teeth stand 45 degrees apart.
        path = path.united(QTransform().translate(centre.x(), centre.y()).rotate(360.0 * i / teeth).map(tooth));
    }
    QPainterPath bore;
    bore.addEllipse(centre, hole, hole);
    // The hole is cut last, from the finished union.
    return path.subtracted(bore);
}

// An open-end wrench lying along the x axis, centred at the origin, about 2 units long.
QPainterPath wrench()
{
    QPainterPath handle;
    handle.addRoundedRect(QRectF(-0.72, -0.105, 1.44, 0.21), 0.1, 0.1);
    QPainterPath head;
    head.addEllipse(QPointF(0.76, 0), 0.3, 0.3);
    QPainterPath jaw;
    // The slot runs from x 0.70 to 1.20, past the head's edge at 1.06, so the jaw is open at the
    // end.
    jaw.addRect(QRectF(0.70, -0.115, 0.5, 0.23));
    QPainterPath ring;
    ring.addEllipse(QPointF(-0.78, 0), 0.235, 0.235);
    QPainterPath ringHole;
    ringHole.addEllipse(QPointF(-0.78, 0), 0.11, 0.11);
    return handle.united(head).subtracted(jaw).united(ring.subtracted(ringHole));
}

// The emblem: an amber gear with a white wrench across it, in a square of `size`.
void drawEmblem(QPainter &p, const QRectF &box)
{
    const QPointF c = box.center();
    const double s = box.width();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Amber);
    p.drawPath(gear(c, s * 0.40, s * 0.31, s * 0.13, 8));
    // The wrench is scaled, turned with its head to the upper right and then moved to the centre.
    // In a box of 100 its head ends about 50 from the centre, past the gear's teeth at 40.
    const QTransform place = QTransform().translate(c.x(), c.y()).rotate(-45).scale(s * 0.47, s * 0.47);
    const QPainterPath tool = place.map(wrench());
    // A soft shadow lifts the wrench off the gear.
    p.setBrush(QColor(0, 0, 0, 70));
    // The offset is applied to the placed wrench, so the shadow falls right and down whatever the
    // wrench's angle.
    p.drawPath(QTransform().translate(s * 0.012, s * 0.02).map(tool));
    p.setBrush(Qt::white);
    p.drawPath(tool);
    p.restore();
}

QImage icon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded tile are never
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QRectF tile(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    QLinearGradient background(tile.topLeft(), tile.bottomLeft());
    background.setColorAt(0, QColor(0x2b, 0x66, 0x9c));
    background.setColorAt(1, DeepNavy);
    // The outline is 2 pixels wide at size 256 but would be an eighth of a pixel at 16, so the
    // sizes below 32 go without it.
    p.setPen(size >= 32 ? QPen(QColor(0x0d, 0x22, 0x38), s / 128.0) : Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(tile, s * 0.2, s * 0.2);
    drawEmblem(p, tile.adjusted(s * 0.07, s * 0.07, -s * 0.07, -s * 0.07));
    return image;
}

QImage splash()
{
    const int w = 480;
    const int h = 270;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient background(0, 0, 0, h);
    background.setColorAt(0, Navy);
    background.setColorAt(1, DeepNavy);
    // This opaque fill covers the whole image, which is why no transparent fill comes before it.
    p.fillRect(image.rect(), background);
    QRadialGradient glow(QPointF(96, 118), 120);
    glow.setColorAt(0, QColor(255, 255, 255, 38));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    // Beyond the radius of 120 the gradient stays at its last, fully transparent colour, so
    // filling the whole image brightens only the circle behind the emblem.
    p.fillRect(image.rect(), glow);

    drawEmblem(p, QRectF(26, 52, 140, 140));

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(184, 70, 280, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quillmar"));
    p.setPen(Amber);
    p.drawLine(QPointF(186, 132), QPointF(440, 132));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(15);
    p.setFont(subtitle);
    p.setPen(PaleBlue);
    p.drawText(QRectF(186, 142, 280, 44), Qt::AlignLeft | Qt::AlignTop,
        QStringLiteral("Сервизна дейност и продажби\nна уреди втора употреба"));
    p.setPen(QPen(Amber, 2));
    p.setBrush(Qt::NoBrush);
    // A 2 pixel pen is centred on its line, so an inset of 1 puts the frame exactly on the
    // outermost two pixels.
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTextStream log(stdout);
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QString file = out.filePath(QStringLiteral("quillmar-%1.png").arg(size));
        // A picture that cannot be written ends the run with code 1, and the files saved before it
        // stay.
        if (!icon(size).save(file))
            return 1;
        log << file << Qt::endl;
    }
    const QString file = out.filePath(QStringLiteral("splash.png"));
    if (!splash().save(file))
        return 1;
    log << file << Qt::endl;
    return 0;
}
