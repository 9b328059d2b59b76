// The hook through which a translator could replace the texts of a frame's
// controls once the frame is built. The program installs no translator, so
// every frame keeps its own texts.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class TFrameTranslator {
public:
    virtual ~TFrameTranslator() = default;
    // The text for `property` ("Caption", "Hint", "Items.<n>", or for a tab
    // the key "<name>_tp_<index>" with the property "Caption") of the control
    // named `component`, asked under `section`; an empty answer keeps `text`.
    virtual QString Translate(const QString& section, const QString& component, const QString& property,
                              const QString& text) = 0;
};

// The process-wide translator (none unless one is installed); not owned.
TFrameTranslator* FrameTranslator();
void SetFrameTranslator(TFrameTranslator* translator);

// Hands the named controls of `frame` that belong to it (not to a frame nested
// in it) to the translator once per section, in order. Lists and tabs keep
// their selected entry. Nothing without a translator.
void TranslateFrameComponents(QWidget* frame, const QStringList& sections);
