/*
 * Paints the 400×262 picture of the selection window once, and afterwards returns it from
 * QPixmapCache. The sky, ground and airliner are drawn in that order onto an opaque image, each
 * later part covering the earlier ones. All three share one painter, whose pen and brush carry
 * over from one draw function to the next.
 */
#include "catalogue/ui/selection_picture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPolygonF>
#include <QRadialGradient>

namespace atpl::ui {
namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 262;
// Sky above this y, ground below; the runway's far end and the sun's centre are placed from it.
constexpr double kHorizon = 168;

void drawSky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(18, 42, 92));
    sky.setColorAt(0.55, QColor(70, 120, 185));
    sky.setColorAt(1.0, QColor(245, 190, 130));
    p.fillRect(QRectF(0, 0, kWidth, kHorizon), sky);

    // The sun's centre sits 6 px above the horizon with a 60 px radius, so its lower part is
    // painted over by the ground drawn afterwards, leaving it half set.
    QRadialGradient sun(QPointF(300, kHorizon - 6), 60);
    sun.setColorAt(0.0, QColor(255, 244, 214));
    sun.setColorAt(0.25, QColor(255, 220, 150, 220));
    sun.setColorAt(1.0, QColor(255, 200, 120, 0));
    // The NoPen set here is still in force for the runway polygon in drawGround().
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(300, kHorizon - 6), 60, 60);
}

void drawGround(QPainter& p) {
    QLinearGradient ground(0, kHorizon, 0, kHeight);
    ground.setColorAt(0.0, QColor(72, 92, 60));
    ground.setColorAt(1.0, QColor(34, 52, 30));
    p.fillRect(QRectF(0, kHorizon, kWidth, kHeight - kHorizon), ground);

    // The runway narrows towards its far end on the horizon.
    const QPolygonF runway({QPointF(186, kHorizon), QPointF(214, kHorizon), QPointF(330, kHeight),
                            QPointF(70, kHeight)});
    // At the horizon the runway spans x 186 to 214, 28 px around the centre line at x 200; at the
    // bottom edge it spans 70 to 330.
    p.setBrush(QColor(58, 60, 66));
    p.drawPolygon(runway);
    // The edge lines use a 1.2 px pen, then NoPen again for the dashes.
    p.setPen(QPen(QColor(235, 235, 225), 1.2));
    p.drawLine(QPointF(186, kHorizon), QPointF(70, kHeight));
    p.drawLine(QPointF(214, kHorizon), QPointF(330, kHeight));

    // Centre-line dashes grow as they come closer.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 230));
    for (int dash = 0; dash < 6; ++dash) {
        // Squaring t packs the dashes closer near the horizon: dash 0 (t 0.06) runs from y about
        // 168.3 to 169.6 with half-width 0.74, and dash 5 (t 0.86) from about 237.5 to 249.3 with
        // half-width 2.66.
        const double t = 0.06 + 0.16 * dash;
        const double y0 = kHorizon + (kHeight - kHorizon) * t * t;
        const double y1 = kHorizon + (kHeight - kHorizon) * (t + 0.07) * (t + 0.07);
        const double w0 = 0.6 + 2.4 * t;
        const double w1 = 0.6 + 2.4 * (t + 0.07);
        p.drawPolygon(QPolygonF({QPointF(200 - w0, y0), QPointF(200 + w0, y0),
                                 QPointF(200 + w1, y1), QPointF(200 - w1, y1)}));
    }
    // Threshold bars at the near end.
    for (int i = 0; i < 4; ++i) {
        // Four bars on each side, the left ones at x 96, 110, 124 and 138, mirrored to 296, 282,
        // 268 and 254; each is an 8 px square from y 252.
        const double x = 96 + i * 14;
        p.drawRect(QRectF(x, kHeight - 10, 8, 8));
        p.drawRect(QRectF(kWidth - x - 8, kHeight - 10, 8, 8));
    }
}

void drawAirliner(QPainter& p) {
    // save() and restore() confine the translate and rotate to the airliner.
    p.save();
    p.translate(150, 78);
    // A negative angle turns counter-clockwise on screen, lifting the nose at +x into a climb.
    p.rotate(-12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 28, 40));
    QPainterPath body;
    // The fuselage runs from x -70 at the tail to 80 at the nose, 14 px tall around y 0.
    body.moveTo(-70, 0);
    body.cubicTo(-74, -6, -60, -8, -50, -8);
    body.lineTo(58, -8);
    body.cubicTo(70, -8, 78, -4, 80, 0);
    body.cubicTo(78, 4, 70, 6, 58, 6);
    body.lineTo(-50, 6);
    body.cubicTo(-62, 6, -70, 4, -70, 0);
    p.drawPath(body);
    // Wing, tail fin and tailplane.
    p.drawPolygon(QPolygonF({QPointF(-4, 2), QPointF(14, 2), QPointF(-22, 46), QPointF(-34, 46)}));
    p.drawPolygon(
        QPolygonF({QPointF(-4, -6), QPointF(12, -6), QPointF(-16, -34), QPointF(-26, -34)}));
    p.drawPolygon(
        QPolygonF({QPointF(-50, -7), QPointF(-62, -7), QPointF(-76, -34), QPointF(-66, -34)}));
    p.drawPolygon(
        QPolygonF({QPointF(-54, 2), QPointF(-62, 2), QPointF(-76, 14), QPointF(-68, 14)}));
    // Engines under the wing.
    p.drawRoundedRect(QRectF(-8, 10, 18, 7), 3, 3);
    p.restore();
}

} // namespace

QPixmap selectionPicture() {
    // Drawn for the first selection window and kept for every later one.
    static const QString key = QStringLiteral("atpl/selection-picture");
    QPixmap picture;
    // QPixmapCache may drop the picture when it needs room; then it is drawn again and cached
    // anew.
    if (QPixmapCache::find(key, &picture)) {
        return picture;
    }
    // RGB32 has no alpha; every pixel is covered by the sky and ground fills, which together span
    // y 0 to 262.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSky(painter);
    drawGround(painter);
    drawAirliner(painter);
    // The painter must end before the image is converted to a pixmap.
    painter.end();
    picture = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace atpl::ui
