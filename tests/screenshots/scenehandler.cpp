#include "scenehandler.h"

#include "response.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

void SceneHandler::doCommand(Command &command)
{
    if (!replies.contains(command.type))
        return;
    const QString xml = QStringLiteral("<response guid=\"scene\"><result code=\"Success\" fatal=\"false\"/>%1"
                                       "</response>")
                            .arg(replies.value(command.type));
    const QString id = command.id;
    const CommandType::TypeId type = command.type;
    // The zero timer answers from the event loop, after doCommand has returned. The lambda holds
    // copies because the command reference may be gone by then, and the context object drops the
    // call if the handler is destroyed first.
    QTimer::singleShot(0, this, [this, id, type, xml] {
        auto *response = new Response;
        // A script that fails to parse still gets an answer: the signal carries null.
        if (!response->init(type, xml)) {
            delete response;
            response = nullptr;
        }
        emit getResponse(id, response);
    });
}

QImage sceneFrame(bool person)
{
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, 480);
    wall.setColorAt(0, QColor("#9db4c8"));
    wall.setColorAt(1, QColor("#5d7384"));
    p.fillRect(image.rect(), wall);
    if (person) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#2f3e4e"));
        p.drawEllipse(QRectF(170, 330, 300, 260));
        p.setBrush(QColor("#e8c4a8"));
        p.drawEllipse(QRectF(240, 120, 160, 200));
        p.setBrush(QColor("#4a3426"));
        // Angles are in sixteenths of a degree, so 180 * 16 draws the upper half.
        p.drawChord(QRectF(232, 100, 176, 130), 0, 180 * 16);
        p.setBrush(QColor("#2b2b2b"));
        p.drawEllipse(QRectF(282, 200, 16, 12));
        p.drawEllipse(QRectF(342, 200, 16, 12));
    } else {
        p.setBrush(QColor("#f3efe2"));
        p.setPen(QPen(QColor("#8c7f63"), 3));
        p.drawRoundedRect(QRectF(90, 90, 460, 300), 18, 18);
        p.setBrush(QColor("#c9d3dc"));
        p.drawRect(QRectF(120, 130, 120, 160));
        p.setPen(QPen(QColor("#6b6b6b"), 6));
        for (int line = 0; line < 5; ++line)
            p.drawLine(270, 150 + line * 34, 500 - (line % 2) * 60, 150 + line * 34);
    }
    return image;
}
