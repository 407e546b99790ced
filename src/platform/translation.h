#pragma once

#include "core/number_format.h"

#include <QLocale>
#include <QString>

class QObject;

namespace quillane {

// The interface language. Catalogues are GNU MO files of the text domain "default" at
// locale/<code>/LC_MESSAGES/default.mo among the program's shipped files (beside the program in
// a build tree, share/quillane/ when installed). One language is in force for the whole program.

// The translation of one message in the language in force; the message itself when there is
// none. An empty message stays empty.
QString _(const char* text);
QString _(const QString& text);
// The same as `_`.
QString gettext(const char* text);
QString gettext(const QString& text);

// A button's or menu item's caption as the user sees it in the language in force, for a message
// that names it: its translation without the accelerator's '&' ("&&" stays one '&') and without a
// closing "..." or ':'. Messages take the name from here, so they cannot drift from the caption.
QString ShownLabel(const char* caption);

// Marks a text as a message for the catalogue template without translating it: the texts a window
// has when it is built (its design-time texts), which TranslateComponent translates later.
inline QString N_(const char* text) { return QString::fromUtf8(text); }

// Makes `code` the language of all later translations. A code with no catalogue, and a code that
// could not name a folder safely (anything but "default" or letters, an optional '_' and letters,
// seven characters at most), leave every text as written. en_CA falls back to en.
void UseLanguage(const QString& code);
// The code last given to UseLanguage ("" before the first call).
//
// Qt's own texts (its colour chooser, message box buttons, context menus) follow the language in
// force once EnsureQtTranslations has been called: Qt's catalogue (qtbase_<language>.qm of Qt's
// translations folder) is loaded then, and switched at every later UseLanguage. English needs none,
// so an English start never loads one.
QString CurrentLanguage();
// The language of the interface when it is not English ("fr", "es", "nl"), whatever its variant;
// empty for every English and for codes without a catalogue. Qt's texts and the help pages exist
// in these.
QString TranslatedLanguage();
// How the language in force writes numbers: the ruler's readout, the measurements. The C
// library's locale (which Qt sets from the environment) is never asked.
const NumberStyle& CurrentNumberStyle();
// The same as a locale, for number fields and for numbers in sentences: English, French, Spanish
// or Dutch as the language in force is, without digit grouping.
QLocale InterfaceLocale();
// Whether the desktop measures in the metric system: the locale the C library takes for
// measurements (LC_ALL, then LC_MEASUREMENT, then LANG) as Qt describes it. C, POSIX and names Qt
// does not know say no, as does the United Kingdom's mixed system.
bool DesktopMeasuresInMetric();
// Call before showing anything whose texts Qt itself writes.
void EnsureQtTranslations();
// The language of Qt's catalogue now installed ("" for none). For tests.
QString QtTranslationsLanguage();

// Translates every text of `component` and of everything it owns: window titles, captions,
// tooltips, status tips, group titles, tab texts, list and combo entries, menus and their actions,
// and each non-empty line of a read-only plain-text memo on its own. Object names, editable
// texts and numbers are left alone. The texts found at the first call are remembered as the
// design-time texts. The domain names the text domain; empty means "default", the only one.
void TranslateComponent(QObject* component, const QString& domain = QString());
// Gives every text of an already translated component the translation of its design-time text
// in the language now in force; does nothing when that language is the one the component was
// last translated into. Parts added since the last translation are remembered as they are now.
void RetranslateComponent(QObject* component, const QString& domain = QString());

// Where catalogues are looked for: `folder`/<code>/LC_MESSAGES/default.mo instead of the
// shipped locale folder; an empty folder restores the shipped one. For tests. Takes effect at
// the next UseLanguage of a different code.
void SetLocaleFolderForTesting(const QString& folder);

} // namespace quillane
