// Draws the shell's pictures (program icon, about-box pictures, help pictures) and the flags
// of the language menu. The PNGs are kept in shell/; run this again only to change them:
//   g++ -std=c++17 -fPIC makeimages.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/makeimages
//   QT_QPA_PLATFORM=offscreen /tmp/makeimages <repository>/shell

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace {

// Stripes follow these two values, but many emblems in flags() sit at plain pixel positions, such
// as the star at (11, 11), and would not move or grow with them.
const int W = 64;
const int H = 42;

// Sets ten corners 36 degrees apart, taking the outer and inner radius in turn. As y grows
// downwards, the default rotation of -90 puts the first tip straight above c; 180 turns it to the
// left.
QPolygonF star(QPointF c, double outer, double inner, double rotation = -90)
{
    QPolygonF p;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? inner : outer;
        const double a = qDegreesToRadians(rotation + i * 36.0);
        p << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return p;
}

// Each stripe is drawn half a pixel too tall and the next one paints over the excess. Thirteen
// stripes are about 3.23 pixels each, so edges fall between pixels, and without the overlap the
// smoothed edges would let the background through.
void hstripes(QPainter& p, const QList<QColor>& colours)
{
    const double h = double(H) / colours.size();
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(QRectF(0, i * h, W, h + 0.5), colours[i]);
}

void vstripes(QPainter& p, const QList<QColor>& colours)
{
    const double w = double(W) / colours.size();
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(QRectF(i * w, 0, w + 0.5, H), colours[i]);
}

// Field, border and cross must be painted in that order. The upright stands at 64 * 0.3125 = 20,
// left of the middle. The border is 12 wide and the cross 7, so 2.5 pixels of border show on each
// side; the default QColor() is invalid and leaves the border out.
void nordic(QPainter& p, QColor field, QColor cross, QColor border = QColor())
{
    p.fillRect(QRect(0, 0, W, H), field);
    const double x = W * 0.3125, y = H / 2.0;
    if (border.isValid()) {
        p.fillRect(QRectF(x - 6, 0, 12, H), border);
        p.fillRect(QRectF(0, y - 6, W, 12), border);
    }
    p.fillRect(QRectF(x - 3.5, 0, 7, H), cross);
    p.fillRect(QRectF(0, y - 3.5, W, 7), cross);
}

// Switches the outline off so that a pen from an earlier step does not widen the disc. The painter
// keeps this pen and brush afterwards, so code that draws lines next must set its own pen.
void disc(QPainter& p, QPointF c, double r, QColor colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

void polygon(QPainter& p, const QPolygonF& poly, QColor colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(poly);
}

const QColor red("#d52b1e"), white(Qt::white), blue("#0039a6"), yellow("#ffce00"), green("#009246"),
    black(Qt::black), navy("#002868");

// The key becomes the first part of the picture's file name in main, which hands each function a
// painter on a fresh white W by H image.
QMap<QString, std::function<void(QPainter&)>> flags()
{
    QMap<QString, std::function<void(QPainter&)>> f;
    f["de"] = [](QPainter& p) { hstripes(p, {black, QColor("#dd0000"), yellow}); };
    f["ru"] = [](QPainter& p) { hstripes(p, {white, QColor("#0039a6"), red}); };
    f["nl"] = [](QPainter& p) { hstripes(p, {QColor("#ae1c28"), white, QColor("#21468b")}); };
    f["pl"] = [](QPainter& p) { hstripes(p, {white, QColor("#dc143c")}); };
    f["id"] = [](QPainter& p) { hstripes(p, {red, white}); };
    f["uk"] = [](QPainter& p) { hstripes(p, {QColor("#0057b7"), QColor("#ffd700")}); };
    f["fr"] = [](QPainter& p) { vstripes(p, {QColor("#0055a4"), white, QColor("#ef4135")}); };
    f["it"] = [](QPainter& p) { vstripes(p, {green, white, QColor("#ce2b37")}); };
    // Yellow stands twice in the list: four stripes of 10.5 pixels make a middle band of 21, twice
    // the height of the outer ones.
    f["es_ES"] = [](QPainter& p) { hstripes(p, {QColor("#aa151b"), yellow, yellow, QColor("#aa151b")}); };
    f["es_MX"] = [](QPainter& p) {
        vstripes(p, {QColor("#006847"), white, QColor("#ce1126")});
        disc(p, QPointF(W / 2.0, H / 2.0), 6, QColor("#8b5a2b"));
    };
    f["sv"] = [](QPainter& p) { nordic(p, QColor("#006aa7"), QColor("#fecc00")); };
    f["fi"] = [](QPainter& p) { nordic(p, white, QColor("#002f6c")); };
    f["no"] = [](QPainter& p) { nordic(p, QColor("#ba0c2f"), QColor("#00205b"), white); };
    f["ja"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), white);
        disc(p, QPointF(W / 2.0, H / 2.0), 12, QColor("#bc002d"));
    };
    f["in"] = [](QPainter& p) {
        hstripes(p, {QColor("#ff9933"), white, QColor("#138808")});
        // The 1.5 pen on radius 5.5 reaches 6.25 from the centre, which stays inside the middle
        // stripe's 7.
        p.setPen(QPen(QColor("#000080"), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(W / 2.0, H / 2.0), 5.5, 5.5);
    };
    f["ir"] = [](QPainter& p) {
        hstripes(p, {QColor("#239f40"), white, QColor("#da0000")});
        disc(p, QPointF(W / 2.0, H / 2.0), 4.5, QColor("#da0000"));
    };
    f["pt_PT"] = [](QPainter& p) {
        p.fillRect(QRectF(0, 0, W * 0.4, H), QColor("#006600"));
        p.fillRect(QRectF(W * 0.4, 0, W * 0.6, H), QColor("#ff0000"));
        disc(p, QPointF(W * 0.4, H / 2.0), 9, yellow);
        disc(p, QPointF(W * 0.4, H / 2.0), 5, white);
    };
    f["pt_BR"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), QColor("#009c3b"));
        polygon(p,
                QPolygonF({QPointF(W / 2.0, 4), QPointF(W - 5, H / 2.0), QPointF(W / 2.0, H - 4),
                           QPointF(5, H / 2.0)}),
                QColor("#ffdf00"));
        disc(p, QPointF(W / 2.0, H / 2.0), 9, QColor("#002776"));
    };
    f["zh_CN"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), QColor("#de2910"));
        polygon(p, star(QPointF(11, 11), 7, 2.8), yellow);
        const QPointF small[] = {{21, 4.5}, {25, 8.5}, {25, 14}, {21, 18}};
        for (const QPointF& c : small)
            polygon(p, star(c, 2.4, 1.0), yellow);
    };
    f["zh_TW"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), QColor("#fe0000"));
        p.fillRect(QRectF(0, 0, W / 2.0, H / 2.0), QColor("#000095"));
        polygon(p, star(QPointF(W / 4.0, H / 4.0), 8, 4.5, -90), white);
        disc(p, QPointF(W / 4.0, H / 4.0), 4.5, white);
    };
    f["ko"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), white);
        const QPointF c(W / 2.0, H / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#cd2e3a"));
        // drawPie counts in sixteenths of a degree, anticlockwise from the right: this call fills
        // the upper half, the next one the lower.
        p.drawPie(QRectF(c.x() - 10, c.y() - 10, 20, 20), 0, 180 * 16);
        p.setBrush(QColor("#0047a0"));
        p.drawPie(QRectF(c.x() - 10, c.y() - 10, 20, 20), 180 * 16, 180 * 16);
        // The small discs carry red into the lower half on the left and blue into the upper half
        // on the right, which bends the straight dividing line into an S. They must come after the
        // halves.
        disc(p, QPointF(c.x() - 5, c.y()), 5, QColor("#cd2e3a"));
        disc(p, QPointF(c.x() + 5, c.y()), 5, QColor("#0047a0"));
        p.setPen(QPen(black, 2.2));
        const QLineF bars[] = {{6, 9, 13, 3}, {51, 3, 58, 9}, {6, 33, 13, 39}, {51, 39, 58, 33}};
        for (const QLineF& l : bars)
            p.drawLine(l);
    };
    f["ph"] = [](QPainter& p) {
        hstripes(p, {QColor("#0038a8"), QColor("#ce1126")});
        // An equilateral triangle on the left edge: side 42, height 42 * 0.866, about 36.4.
        polygon(p, QPolygonF({QPointF(0, 0), QPointF(H * 0.866, H / 2.0), QPointF(0, H)}), white);
        disc(p, QPointF(H * 0.3, H / 2.0), 4.5, QColor("#fcd116"));
    };
    f["tr"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), QColor("#e30a17"));
        // The crescent is a white disc with a smaller red one over it. The red disc ends at 27 +
        // 8.8 = 35.8, past the white edge at 35, so the shape is open towards the star.
        disc(p, QPointF(24, H / 2.0), 11, white);
        disc(p, QPointF(27, H / 2.0), 8.8, QColor("#e30a17"));
        polygon(p, star(QPointF(38, H / 2.0), 5, 2, 180), white);
    };
    f["gr"] = [](QPainter& p) {
        QList<QColor> s;
        for (int i = 0; i < 9; ++i)
            s << ((i % 2) ? white : QColor("#0d5eaf"));
        hstripes(p, s);
        const double h = H / 9.0;
        p.fillRect(QRectF(0, 0, h * 5, h * 5), QColor("#0d5eaf"));
        p.fillRect(QRectF(h * 2, 0, h, h * 5), white);
        p.fillRect(QRectF(0, h * 2, h * 5, h), white);
    };
    f["en_US"] = [](QPainter& p) {
        QList<QColor> s;
        for (int i = 0; i < 13; ++i)
            s << ((i % 2) ? white : QColor("#b22234"));
        hstripes(p, s);
        p.fillRect(QRectF(0, 0, W * 0.4, H * 7 / 13.0), QColor("#3c3b6e"));
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        // Odd rows shift by 2.4, half the column step. Their last dot ends at 3 + 19.2 + 2.4 + 0.9
        // = 25.5, just inside the blue field's 25.6.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                p.drawEllipse(QPointF(3 + c * 4.8 + (r % 2) * 2.4, 3 + r * 5.2), 0.9, 0.9);
    };
    f["en_GB"] = [](QPainter& p) {
        p.fillRect(QRect(0, 0, W, H), QColor("#012169"));
        // The order makes the picture: white diagonals, thinner red ones on them, then the upright
        // cross over both, white before red. The white bars are 14 wide and the red 8, which
        // leaves a 3 pixel rim.
        p.setPen(QPen(white, 8));
        p.drawLine(QLineF(0, 0, W, H));
        p.drawLine(QLineF(0, H, W, 0));
        p.setPen(QPen(QColor("#c8102e"), 2.7));
        p.drawLine(QLineF(0, 0, W, H));
        p.drawLine(QLineF(0, H, W, 0));
        p.fillRect(QRectF(W / 2.0 - 7, 0, 14, H), white);
        p.fillRect(QRectF(0, H / 2.0 - 7, W, 14), white);
        p.fillRect(QRectF(W / 2.0 - 4, 0, 8, H), QColor("#c8102e"));
        p.fillRect(QRectF(0, H / 2.0 - 4, W, 8), QColor("#c8102e"));
    };
    f["ms"] = [](QPainter& p) {
        QList<QColor> s;
        for (int i = 0; i < 14; ++i)
            s << ((i % 2) ? white : QColor("#cc0001"));
        hstripes(p, s);
        // Fourteen stripes are 3 pixels each, so the field covers eight of them, 24 pixels, and
        // the emblem's y of 12 is its middle.
        p.fillRect(QRectF(0, 0, W / 2.0, H * 8 / 14.0), QColor("#010066"));
        disc(p, QPointF(11, 12), 8, QColor("#ffcc00"));
        disc(p, QPointF(13.5, 12), 6.8, QColor("#010066"));
        polygon(p, star(QPointF(22, 12), 5, 2), QColor("#ffcc00"));
    };
    return f;
}

// qFatal ends the program at the first picture that cannot be written; those saved before it stay
// on disk.
void save(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
}

// Shapes are laid out on a grid of 64 units and scaled by the height alone; a larger width just
// makes room for the text. At 240 by 64 the scale is 1 and the text starts at x = 70, in letters
// of int(28.8) = 28 pixels.
QImage logo(int w, int h, bool withText)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A paper web running over two rolls under a scanning frame: what the platform serves.
    const double s = h / 64.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1d4f91"));
    p.drawRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 10 * s, 10 * s);
    p.setBrush(QColor("#f4f1e8"));
    p.drawRect(QRectF(10 * s, 30 * s, 44 * s, 12 * s));
    p.setBrush(QColor("#9fb7d9"));
    p.drawEllipse(QPointF(12 * s, 46 * s), 8 * s, 8 * s);
    p.drawEllipse(QPointF(52 * s, 46 * s), 8 * s, 8 * s);
    p.setBrush(QColor("#f7b500"));
    p.drawRect(QRectF(8 * s, 14 * s, 48 * s, 6 * s));
    p.drawRect(QRectF(29 * s, 14 * s, 6 * s, 16 * s));
    if (withText) {
        QFont font = p.font();
        font.setPixelSize(int(h * 0.45));
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor("#1d4f91"));
        p.drawText(QRectF(h + 6, 0, w - h - 6, h), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Tarnwerk"));
    }
    return image;
}

QImage qtIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#41cd52"));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    QFont font = p.font();
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("Qt"));
    return image;
}

QImage diagram()
{
    // The help pages' picture: plug-ins in their threads around the core's name service.
    QImage image(360, 180, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const QRectF core(130, 70, 100, 40);
    p.setPen(QPen(QColor("#1d4f91"), 2));
    const QPointF at[] = {{10, 10}, {250, 10}, {10, 130}, {250, 130}};
    const char* names[] = {"plug-in A", "plug-in B", "window", "peer link"};
    // The lines run from centre to centre, so they are drawn first and the filled boxes then cover
    // their ends.
    for (const QPointF& a : at)
        p.drawLine(QRectF(a, QSizeF(100, 40)).center(), core.center());
    for (int i = 0; i < 4; ++i) {
        const QRectF box(at[i], QSizeF(100, 40));
        p.setBrush(QColor("#fff4d6"));
        p.drawRoundedRect(box, 6, 6);
        p.drawText(box, Qt::AlignCenter, QString::fromLatin1(names[i]));
    }
    p.setBrush(QColor("#dbe6f4"));
    p.drawRoundedRect(core, 6, 6);
    p.drawText(core, Qt::AlignCenter, QStringLiteral("core"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before fonts are used for the text in the pictures. It also takes Qt's own
    // options, such as -platform, out of argv, so the test below counts what is left.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        qFatal("usage: makeimages <shell folder>");
    const QDir shell(QString::fromLocal8Bit(argv[1]));
    // Saving an image does not create folders. The result is not looked at here: if a folder is
    // still missing, save() stops the program.
    shell.mkpath(QStringLiteral("help"));
    shell.mkpath(QStringLiteral("translations/flags"));
    save(logo(64, 64, false), shell.filePath(QStringLiteral("help/tarn.png")));
    save(logo(240, 64, true), shell.filePath(QStringLiteral("help/Tarnwerk.png")));
    save(qtIcon(), shell.filePath(QStringLiteral("help/QtIcon.png")));
    save(diagram(), shell.filePath(QStringLiteral("help/tarnthreads.png")));
    const auto all = flags();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        QImage image(W, H, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        it.value()(p);
        // Painting has to be finished before the image is written.
        p.end();
        // The key "de" gives "de-flag-64.png". The 64 is fixed text and does not follow W.
        save(image, shell.filePath(QStringLiteral("translations/flags/%1-flag-64.png").arg(it.key())));
    }
    return 0;
}
