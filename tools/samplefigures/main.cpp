// Draws the figures of the sample question banks into a folder as JPEG files:
// instrument faces, charts and diagrams made for the sample questions.
// usage: atpl_samplefigures OUT_DIR
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QColor kInk(20, 20, 20);
const QColor kFace(25, 25, 28);
const QColor kMarking(240, 240, 240);

QFont font(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPointF polar(QPointF centre, double radius, double bearingDegrees) {
    const double a = qDegreesToRadians(bearingDegrees);
    return {centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)};
}

/// A compass rose turned so that the heading stands at the top.
void compassCard(QPainter& p, QPointF c, double r, double heading) {
    p.setPen(QPen(kMarking, 2));
    for (int deg = 0; deg < 360; deg += 5) {
        const double screen = deg - heading;
        const double inner = deg % 30 == 0 ? r - 18 : deg % 10 == 0 ? r - 12 : r - 7;
        p.drawLine(polar(c, inner, screen), polar(c, r, screen));
        if (deg % 30 == 0) {
            p.save();
            p.translate(polar(c, r - 32, screen));
            p.rotate(screen);
            p.setFont(font(16, true));
            static const char* cardinal[] = {"N", "3",  "6",  "E", "12", "15",
                                             "S", "21", "24", "W", "30", "33"};
            p.drawText(QRectF(-20, -10, 40, 20), Qt::AlignCenter, cardinal[deg / 30]);
            p.restore();
        }
    }
}

void instrumentBackground(QPainter& p, QSize size, QPointF c, double r) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor(60, 60, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 10, 10));
    p.drawEllipse(c, r + 14, r + 14);
    p.setBrush(kFace);
    p.drawEllipse(c, r + 4, r + 4);
}

void needle(QPainter& p, QPointF c, double length, double screenBearing, QColor colour,
            double width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(polar(c, -length * 0.8, screenBearing), polar(c, length, screenBearing));
    QPainterPath head;
    head.moveTo(polar(c, length + 4, screenBearing));
    head.lineTo(polar(c, length - 22, screenBearing - 6));
    head.lineTo(polar(c, length - 22, screenBearing + 6));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

void caption(QPainter& p, QRectF box, const QString& text) {
    p.setPen(kMarking);
    p.setFont(font(14));
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

/// Course deviation indicator: course 090 set, needle two dots left, TO flag.
QImage cdi() {
    QImage img(420, 460, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(210, 210);
    instrumentBackground(p, img.size(), c, 170);
    compassCard(p, c, 170, 90);
    // Course index at the top, dots across the centre.
    p.setPen(QPen(QColor(255, 200, 0), 3));
    p.drawLine(QPointF(210, 36), QPointF(210, 62));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kMarking, 2));
    for (int i = -5; i <= 5; ++i) {
        if (i != 0) {
            p.drawEllipse(QPointF(210 + i * 20, 210), 4, 4);
        }
    }
    p.drawEllipse(QPointF(210, 210), 9, 9);
    // Needle two dots left of centre.
    p.setPen(QPen(kMarking, 5));
    p.drawLine(QPointF(170, 95), QPointF(170, 325));
    p.setFont(font(18, true));
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRectF(245, 120, 60, 26), Qt::AlignCenter, QStringLiteral("TO"));
    caption(p, QRectF(0, 405, 420, 50), QStringLiteral("VOR indicator: OBS set to 090"));
    return img;
}

/// Radio magnetic indicator: heading 040, needle on 100.
QImage rmi() {
    QImage img(420, 460, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(210, 210);
    instrumentBackground(p, img.size(), c, 170);
    compassCard(p, c, 170, 40);
    p.setPen(QPen(QColor(255, 200, 0), 3));
    p.drawLine(QPointF(210, 30), QPointF(210, 60));
    needle(p, c, 125, 100 - 40, QColor(60, 200, 90), 6);
    p.setBrush(kMarking);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 8, 8);
    caption(p, QRectF(0, 405, 420, 50), QStringLiteral("RMI: single needle tuned to the NDB"));
    return img;
}

/// Fixed-card ADF: needle at 330 relative; heading 060 shown beside it.
QImage adf() {
    QImage img(420, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(210, 210);
    instrumentBackground(p, img.size(), c, 170);
    compassCard(p, c, 170, 0);
    needle(p, c, 125, 330, QColor(255, 160, 40), 6);
    p.setBrush(kMarking);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 8, 8);
    caption(p, QRectF(0, 400, 420, 70), QStringLiteral("Fixed-card ADF. Magnetic heading 060."));
    return img;
}

/// Temperature against altitude in the standard atmosphere.
QImage isaProfile() {
    QImage img(560, 460, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(80, 30, 440, 360);
    // Axes: temperature -60..+20 degC, altitude 0..50 000 ft.
    auto x = [&](double t) { return plot.left() + (t + 60) / 80 * plot.width(); };
    auto y = [&](double ft) { return plot.bottom() - ft / 50000 * plot.height(); };
    p.setFont(font(13));
    p.setPen(QPen(QColor(200, 200, 200), 1));
    for (int t = -60; t <= 20; t += 10) {
        p.drawLine(QPointF(x(t), plot.top()), QPointF(x(t), plot.bottom()));
    }
    for (int ft = 0; ft <= 50000; ft += 5000) {
        p.drawLine(QPointF(plot.left(), y(ft)), QPointF(plot.right(), y(ft)));
    }
    p.setPen(kInk);
    for (int t = -60; t <= 20; t += 20) {
        p.drawText(QRectF(x(t) - 30, plot.bottom() + 4, 60, 18), Qt::AlignCenter,
                   QString::number(t));
    }
    for (int ft = 0; ft <= 50000; ft += 10000) {
        p.drawText(QRectF(0, y(ft) - 9, 72, 18), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(ft));
    }
    p.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 20), Qt::AlignCenter,
               QStringLiteral("Temperature (\u00B0C)"));
    p.save();
    p.translate(14, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-100, -10, 200, 20), Qt::AlignCenter, QStringLiteral("Altitude (ft)"));
    p.restore();
    p.drawRect(plot);
    // +15 degC at the surface falling 1.98 degC per 1000 ft to -56.5 degC at 36 090 ft.
    const double tropopause = 36090;
    p.setPen(QPen(QColor(200, 30, 30), 3));
    p.drawLine(QPointF(x(15), y(0)), QPointF(x(-56.5), y(tropopause)));
    p.drawLine(QPointF(x(-56.5), y(tropopause)), QPointF(x(-56.5), y(50000)));
    // The letter sits beside a dot on the profile, clear of the grid lines, so
    // that it is never read as a temperature of its own.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    const QPointF pointA(x(-56.5), y(tropopause));
    p.drawEllipse(pointA, 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(kInk);
    p.setFont(font(15, true));
    p.drawText(pointA + QPointF(8, -8), QStringLiteral("A"));
    p.setFont(font(15, true));
    p.drawText(QRectF(0, 0, 560, 26), Qt::AlignCenter, QStringLiteral("Standard atmosphere"));
    return img;
}

/// A surface chart of the northern hemisphere: a low, a high and point P.
QImage surfaceChart() {
    QImage img(560, 420, QImage::Format_RGB32);
    img.fill(QColor(250, 250, 240));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 150), 2));
    p.setBrush(Qt::NoBrush);
    const QPointF low(170, 200);
    const QPointF high(430, 210);
    for (int i = 1; i <= 4; ++i) {
        p.drawEllipse(low, 34.0 * i, 28.0 * i);
        p.drawEllipse(high, 30.0 * i, 36.0 * i);
    }
    p.setFont(font(30, true));
    p.setPen(QColor(200, 30, 30));
    p.drawText(QRectF(low.x() - 20, low.y() - 20, 40, 40), Qt::AlignCenter, QStringLiteral("L"));
    p.setPen(QColor(30, 60, 200));
    p.drawText(QRectF(high.x() - 20, high.y() - 20, 40, 40), Qt::AlignCenter, QStringLiteral("H"));
    p.setFont(font(12));
    p.setPen(kInk);
    // Each centre's value stands on its innermost isobar; the rings step by
    // 4 hPa outwards (996 to 1008 around the low, 1024 to 1012 around the high).
    p.drawText(QPointF(low.x() - 10, low.y() - 28 - 4), QStringLiteral("996"));
    p.drawText(QPointF(high.x() - 13, high.y() - 36 - 4), QStringLiteral("1024"));
    // Point P directly south of the low.
    const QPointF P(low.x(), low.y() + 84);
    p.setBrush(kInk);
    p.drawEllipse(P, 5, 5);
    p.setFont(font(16, true));
    p.drawText(QPointF(P.x() + 10, P.y() + 6), QStringLiteral("P"));
    // North arrow.
    p.setPen(QPen(kInk, 2));
    p.drawLine(QPointF(520, 80), QPointF(520, 30));
    p.drawLine(QPointF(520, 30), QPointF(512, 44));
    p.drawLine(QPointF(520, 30), QPointF(528, 44));
    p.drawText(QPointF(514, 100), QStringLiteral("N"));
    p.setFont(font(14));
    p.drawText(QRectF(0, 388, 560, 26), Qt::AlignCenter,
               QStringLiteral("Surface chart, northern hemisphere, isobars in hPa"));
    return img;
}

/// Density altitude from pressure altitude and outside air temperature.
QImage densityAltitudeChart() {
    QImage img(600, 480, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot(80, 40, 480, 360);
    // Temperature -10..+40 degC across, density altitude 0..10 000 ft up.
    auto x = [&](double t) { return plot.left() + (t + 10) / 50 * plot.width(); };
    auto y = [&](double ft) { return plot.bottom() - ft / 10000 * plot.height(); };
    p.setPen(QPen(QColor(210, 210, 210), 1));
    for (int t = -10; t <= 40; t += 5) {
        p.drawLine(QPointF(x(t), plot.top()), QPointF(x(t), plot.bottom()));
    }
    for (int ft = 0; ft <= 10000; ft += 1000) {
        p.drawLine(QPointF(plot.left(), y(ft)), QPointF(plot.right(), y(ft)));
    }
    p.setFont(font(12));
    p.setPen(kInk);
    for (int t = -10; t <= 40; t += 10) {
        p.drawText(QRectF(x(t) - 30, plot.bottom() + 4, 60, 18), Qt::AlignCenter,
                   QString::number(t));
    }
    for (int ft = 0; ft <= 10000; ft += 2000) {
        p.drawText(QRectF(0, y(ft) - 9, 72, 18), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(ft));
    }
    p.drawRect(plot);
    p.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 20), Qt::AlignCenter,
               QStringLiteral("Outside air temperature (\u00B0C)"));
    p.save();
    p.translate(14, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-120, -10, 240, 20), Qt::AlignCenter,
               QStringLiteral("Density altitude (ft)"));
    p.restore();
    // One line per pressure altitude: DA = PA + 120 ft per degC above ISA.
    p.setClipRect(plot);
    for (int pa = 0; pa <= 8000; pa += 2000) {
        auto da = [&](double t) { return pa + 120.0 * (t - (15.0 - 2.0 * pa / 1000.0)); };
        p.setPen(QPen(QColor(30, 80, 180), 2));
        p.drawLine(QPointF(x(-10), y(da(-10))), QPointF(x(40), y(da(40))));
    }
    p.setClipping(false);
    p.setFont(font(11, true));
    p.setPen(QColor(30, 80, 180));
    // Every line is labelled near its left end: at -5 degC, or where it
    // enters the chart when it starts below the bottom edge.
    for (int pa = 0; pa <= 8000; pa += 2000) {
        const double isa = 15.0 - 2.0 * pa / 1000.0;
        const double t = std::max(-5.0, isa + (600.0 - pa) / 120.0);
        const double da = pa + 120.0 * (t - isa);
        p.drawText(QPointF(x(t) + 4, y(da) - 6), QStringLiteral("PA %1").arg(pa));
    }
    p.setPen(kInk);
    p.setFont(font(15, true));
    p.drawText(QRectF(0, 6, 600, 26), Qt::AlignCenter, QStringLiteral("Density altitude"));
    return img;
}

/// A generic wind triangle, not drawn to scale: heading and TAS, wind, track
/// and ground speed.
QImage windTriangle() {
    QImage img(560, 440, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF a(80, 360);  // start
    const QPointF b(400, 80);  // air position (heading, TAS)
    const QPointF c(480, 180); // ground position (track, GS)
    auto arrow = [&](QPointF from, QPointF to, QColor colour, int heads) {
        p.setPen(QPen(colour, 3));
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        for (int i = 0; i < heads; ++i) {
            // Heads a fixed 12 px apart, so that the three of a short wind
            // vector stay countable.
            const QPointF mid = from + (to - from) * 0.5 + d * (12.0 * (i - (heads - 1) / 2.0));
            p.drawLine(mid, mid - d * 14 + n * 7);
            p.drawLine(mid, mid - d * 14 - n * 7);
        }
    };
    arrow(a, b, QColor(30, 80, 180), 1);
    arrow(b, c, QColor(30, 140, 60), 3);
    arrow(a, c, QColor(180, 40, 40), 2);
    p.setFont(font(15, true));
    p.setPen(kInk);
    p.drawText(QPointF(215, 205), QStringLiteral("1"));
    p.drawText(QPointF(455, 120), QStringLiteral("2"));
    p.drawText(QPointF(300, 300), QStringLiteral("3"));
    p.setFont(font(13));
    p.drawText(QRectF(20, 396, 520, 40), Qt::AlignCenter | Qt::TextWordWrap,
               QStringLiteral("Vector 1: one arrowhead. Vector 2: three arrowheads. "
                              "Vector 3: two arrowheads."));
    p.setFont(font(15, true));
    p.drawText(QRectF(0, 6, 560, 26), Qt::AlignCenter,
               QStringLiteral("Wind triangle (not to scale)"));
    return img;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: atpl_samplefigures OUT_DIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const std::vector<std::pair<const char*, std::function<QImage()>>> figures = {
        {"rn-cdi", cdi},
        {"rn-rmi", rmi},
        {"rn-adf", adf},
        {"met-isa", isaProfile},
        {"met-chart", surfaceChart},
        {"fpp-density", densityAltitudeChart},
        {"fpp-triangle", windTriangle},
    };
    for (const auto& [name, draw] : figures) {
        const QString file = out.filePath(QString::fromLatin1(name) + QStringLiteral(".jpg"));
        if (!draw().save(file, "JPG", 85)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
