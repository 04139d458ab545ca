// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Renders every button of both windows to PNG files, so that a person can look at them.

#include "formdescription.h"
#include "picturebox.h"
#include "sgraphicsbutton.h"

#include <countdownclock.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTextStream>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Loads the two form descriptions, builds a button from each stored control and grabs it in its
// normal and hover states, then saves the images singly and together on one sheet. main() collects
// the results as Rendered entries in a vector, which the saving loop and sheet() only read. No
// image is written until both forms have been rendered, so an unreadable form ends the run without
// any.
struct Rendered
{
    QString name;
    QImage normal;
    QImage hover;
};

QImage hoverImage(sGraphicsButton &button)
{
    // A move over the face, as the pointer would report it.
    PictureBox *face = button.picButton();
    const QPointF centre(face->width() / 2.0, face->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, centre, face->mapToGlobal(centre), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers the move before it returns, so the hover image can be grabbed at once
    // without a running event loop.
    QCoreApplication::sendEvent(face, &move);
    QImage image = button.grab().toImage();
    button.Release();
    return image;
}

Rendered render(const QJsonObject &stored, const QString &name, const QString &command = {})
{
    sGraphicsButton button;
    button.readProperties(stored);
    // Set after the stored properties are read, so that reading them cannot overwrite the given
    // command.
    if (!command.isEmpty())
        button.setDrawingCommand(command);
    const QSize twips = FormDescription::extentTwips(stored);
    if (twips.isValid())
        button.resizeTwips(twips.width(), twips.height());
    // The normal image has to be grabbed before hoverImage() sends its mouse move to the same
    // button.
    Rendered rendered{name, button.grab().toImage(), {}};
    rendered.hover = hoverImage(button);
    return rendered;
}

// All of them in two rows, normal above hover, enlarged so that the pixels can be seen.
QImage sheet(const std::vector<Rendered> &all, int scale)
{
    // Cells are square, with the longest side found among the normal images, so one column step
    // suits them all.
    int cell = 0;
    for (const Rendered &r : all)
        cell = std::max({cell, r.normal.width(), r.normal.height()});
    const int gap = 2;
    // Five entries with a cell of 45 at scale 4 give (45 + 2) * 5 * 4 = 940 by (45 + 2) * 2 * 4 =
    // 376 pixels.
    QImage image((cell + gap) * static_cast<int>(all.size()) * scale, (cell + gap) * 2 * scale,
                 QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    // From here on positions are in unscaled pixels; the painter does the enlarging.
    painter.scale(scale, scale);
    for (size_t i = 0; i < all.size(); ++i) {
        const int x = static_cast<int>(i) * (cell + gap);
        painter.drawImage(x, 0, all[i].normal);
        painter.drawImage(x, cell + gap, all[i].hover);
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the QApplication, which loads its platform plugin when constructed; a
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        err << "usage: tidewell_button_gallery <output directory>\n";
        return 2;
    }
    QDir out(args[1]);
    // Creates the directory with its parents, and succeeds where it already exists.
    if (!out.mkpath(u"."_s)) {
        err << "cannot create " << args[1] << '\n';
        return 1;
    }

    std::vector<Rendered> all;
    const std::pair<QString, QString> forms[] = {{u"form1"_s, u":/forms/app/form1.json"_s},
                                                 {u"form2"_s, u":/forms/dialog/form2.json"_s}};
    for (const auto &[form, resource] : forms) {
        const FormDescription description = FormDescription::load(resource);
        if (!description.isValid()) {
            err << "cannot read " << resource << '\n';
            return 1;
        }
        QStringList names = description.controlNames();
        names.sort();
        for (const QString &control : names) {
            const QJsonObject stored = description.control(control);
            // The form prefix keeps controls of the same name in the two forms from sharing a
            // file.
            all.push_back(render(stored, form + u'_' + control));
            // The start button shows the pause icon while the count runs.
            if (form == u"form1"_s && control == u"sGraphicsButton3"_s)
                all.push_back(render(stored, form + u'_' + control + u"_pause"_s,
                                     QString::fromUtf16(PauseIcon)));
        }
    }

    for (const Rendered &r : all) {
        for (const auto &[state, image] :
             {std::pair{u"normal"_s, r.normal}, {u"hover"_s, r.hover}}) {
            const QString file = out.filePath(r.name + u'_' + state + u".png"_s);
            if (!image.save(file)) {
                err << "cannot write " << file << '\n';
                return 1;
            }
        }
    }
    const QString sheetFile = out.filePath(u"sheet.png"_s);
    if (!sheet(all, 4).save(sheetFile)) {
        err << "cannot write " << sheetFile << '\n';
        return 1;
    }
    // Each entry stands for two files, normal and hover.
    QTextStream(stdout) << all.size() * 2 << " buttons and sheet.png written to "
                        << out.absolutePath() << '\n';
    return 0;
}
