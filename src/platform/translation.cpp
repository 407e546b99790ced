#include "translation.h"

#include "core/mo_catalogue.h"
#include "platform/platform_services.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillane {

namespace {

// Our catalogues are a few kilobytes; anything near this is not one of them.
constexpr qint64 kLargestCatalogue = 16 * 1024 * 1024;
constexpr int kLongestCode = 7;

// Dynamic properties that travel with each translated object, so nothing outlives it.
constexpr char kDesignTexts[] = "quillaneDesignTexts";
constexpr char kTranslatedInto[] = "quillaneTranslatedInto";

struct Language {
    QString code;
    std::optional<MoCatalogue> catalogue;
    NumberStyle numbers;
    QString localeFolderOverride;
};

Language& Current()
{
    static Language language;
    return language;
}

// Qt's catalogue for its own texts; nothing is loaded until something of Qt's is first shown.
struct QtTexts {
    bool wanted = false;
    QString language;
    std::unique_ptr<QTranslator> translator;
};

QtTexts& QtCatalogue()
{
    static QtTexts texts;
    return texts;
}

void FollowWithQtTexts()
{
    QtTexts& qt = QtCatalogue();
    if (!qt.wanted || !QCoreApplication::instance()) return;
    const QString language = TranslatedLanguage();
    if (language == qt.language) return;
    if (qt.translator) {
        QCoreApplication::removeTranslator(qt.translator.get());
        qt.translator.reset();
    }
    qt.language = language;
    if (language.isEmpty()) return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // Every window is told of the change, so a colour chooser already open follows too.
    QCoreApplication::installTranslator(translator.get());
    qt.translator = std::move(translator);
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The code comes from the settings file; only these shapes may become part of a path.
bool CodeMayNameAFolder(const QString& code)
{
    if (code == QLatin1String("default")) return true;
    if (code.isEmpty() || code.size() > kLongestCode) return false;
    bool underscore = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (IsAsciiLetter(c)) continue;
        // One '_' with letters on both sides.
        if (c != QLatin1Char('_') || underscore || i == 0 || i == code.size() - 1) return false;
        underscore = true;
    }
    return true;
}

std::optional<MoCatalogue> ReadCatalogue(const QString& path)
{
    const QFileInfo info(path);
    // A FIFO or a device would block or never end; a folder is no file.
    if (path.isEmpty() || !info.isFile() || info.size() > kLargestCatalogue) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(kLargestCatalogue + 1);
    if (bytes.size() > kLargestCatalogue) return std::nullopt;
    return MoCatalogue::Parse(std::vector<char>(bytes.begin(), bytes.end()));
}

QString CataloguePath(const QString& folderCode)
{
    const QString relative = folderCode + QStringLiteral("/LC_MESSAGES/default.mo");
    const QString& root = Current().localeFolderOverride;
    if (!root.isEmpty()) return root + QLatin1Char('/') + relative;
    static QtFileLocations files;
    return files.findData(QStringLiteral("locale/") + relative);
}

std::optional<MoCatalogue> LoadCatalogue(const QString& code)
{
    if (!CodeMayNameAFolder(code)) return std::nullopt;
    if (auto c = ReadCatalogue(CataloguePath(code))) return c;
    if (code.size() > 2) return ReadCatalogue(CataloguePath(code.left(2)));
    return std::nullopt;
}

QString Translate(const QString& text)
{
    const Language& language = Current();
    if (text.isEmpty() || !language.catalogue) return text;
    const QByteArray key = text.toUtf8();
    const auto found = language.catalogue->Find(std::string_view(key.constData(), static_cast<std::size_t>(key.size())));
    if (!found) return text;
    return QString::fromUtf8(found->data(), static_cast<qsizetype>(found->size()));
}

// A memo's text is translated line by line; empty lines stay as they are.
QString TranslateLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = Translate(line);
    return lines.join(QLatin1Char('\n'));
}

// One text of one object: how to read it now and how to set it.
struct TextSlot {
    QString key;
    QString now;
    std::function<void(const QString&)> set;
    bool byLines = false;
};

// What QAction shows as its tooltip when none was set: its text without "..." and mnemonics.
QString ImplicitToolTip(QString text)
{
    text.remove(QStringLiteral("..."));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
    return text.trimmed();
}

std::vector<TextSlot> TextSlots(QObject* object, const QVariantMap& remembered)
{
    std::vector<TextSlot> found;
    auto add = [&found](QString key, QString now, std::function<void(const QString&)> set) {
        found.push_back(TextSlot{std::move(key), std::move(now), std::move(set)});
    };

    if (auto* w = qobject_cast<QWidget*>(object)) {
        add(QStringLiteral("windowTitle"), w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
        add(QStringLiteral("toolTip"), w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
        add(QStringLiteral("statusTip"), w->statusTip(), [w](const QString& t) { w->setStatusTip(t); });
        add(QStringLiteral("whatsThis"), w->whatsThis(), [w](const QString& t) { w->setWhatsThis(t); });
    }
    if (auto* label = qobject_cast<QLabel*>(object))
        add(QStringLiteral("text"), label->text(), [label](const QString& t) { label->setText(t); });
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        add(QStringLiteral("text"), button->text(), [button](const QString& t) { button->setText(t); });
    if (auto* group = qobject_cast<QGroupBox*>(object))
        add(QStringLiteral("title"), group->title(), [group](const QString& t) { group->setTitle(t); });
    if (auto* menu = qobject_cast<QMenu*>(object))
        add(QStringLiteral("title"), menu->title(), [menu](const QString& t) { menu->setTitle(t); });
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        add(QStringLiteral("placeholderText"), edit->placeholderText(),
            [edit](const QString& t) { edit->setPlaceholderText(t); });
    if (auto* tabs = qobject_cast<QTabWidget*>(object)) {
        for (int i = 0; i < tabs->count(); ++i) {
            add(QStringLiteral("tab:%1").arg(i), tabs->tabText(i), [tabs, i](const QString& t) { tabs->setTabText(i, t); });
            add(QStringLiteral("tabToolTip:%1").arg(i), tabs->tabToolTip(i),
                [tabs, i](const QString& t) { tabs->setTabToolTip(i, t); });
        }
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            add(QStringLiteral("item:%1").arg(i), item->text(), [item](const QString& t) { item->setText(t); });
            add(QStringLiteral("itemToolTip:%1").arg(i), item->toolTip(), [item](const QString& t) { item->setToolTip(t); });
        }
    }
    // An editable combo box holds what the user typed.
    if (auto* combo = qobject_cast<QComboBox*>(object); combo && !combo->isEditable()) {
        for (int i = 0; i < combo->count(); ++i)
            add(QStringLiteral("item:%1").arg(i), combo->itemText(i), [combo, i](const QString& t) { combo->setItemText(i, t); });
    }
    // Only a read-only memo holds the program's text; an editable one holds the user's.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object); memo && memo->isReadOnly()) {
        add(QStringLiteral("plainText"), memo->toPlainText(), [memo](const QString& t) { memo->setPlainText(t); });
        found.back().byLines = true;
    }
    if (auto* action = qobject_cast<QAction*>(object)) {
        // The separator of a menu has no text; an action's implicit tooltip follows its text.
        add(QStringLiteral("text"), action->text(), [action](const QString& t) { action->setText(t); });
        const QString tip = action->toolTip();
        if (remembered.contains(QStringLiteral("toolTip")) || tip != ImplicitToolTip(action->text()))
            add(QStringLiteral("toolTip"), tip, [action](const QString& t) { action->setToolTip(t); });
        add(QStringLiteral("statusTip"), action->statusTip(), [action](const QString& t) { action->setStatusTip(t); });
        add(QStringLiteral("whatsThis"), action->whatsThis(), [action](const QString& t) { action->setWhatsThis(t); });
    }
    return found;
}

void TranslateObject(QObject* object, bool useCatalogue)
{
    QVariantMap remembered = object->property(kDesignTexts).toMap();
    bool learned = false;
    for (const TextSlot& place : TextSlots(object, remembered)) {
        auto it = remembered.constFind(place.key);
        if (it == remembered.constEnd()) {
            it = remembered.insert(place.key, place.now);
            learned = true;
        }
        const QString design = it.value().toString();
        // An empty design-time text is one the program fills in itself at run time.
        if (design.isEmpty()) continue;
        const QString text = !useCatalogue ? design : place.byLines ? TranslateLines(design) : Translate(design);
        if (text != place.now) place.set(text);
    }
    if (learned) object->setProperty(kDesignTexts, remembered);
}

void TranslateTree(QObject* component, const QString& domain)
{
    // Our only text domain is "default"; another has no catalogue, so its texts stay as written.
    const bool useCatalogue = domain.isEmpty() || domain == QLatin1String("default");
    // Setting a text may delete helper objects of a widget (a label's text document, say), so
    // every child is held by a guarded pointer and skipped once gone.
    std::vector<QPointer<QObject>> children;
    for (QObject* child : component->findChildren<QObject*>()) children.emplace_back(child);
    TranslateObject(component, useCatalogue);
    for (const QPointer<QObject>& child : children)
        if (child) TranslateObject(child, useCatalogue);
    component->setProperty(kTranslatedInto, Current().code);
}

} // namespace

QString _(const char* text)
{
    return Translate(QString::fromUtf8(text));
}

QString _(const QString& text)
{
    return Translate(text);
}

QString ShownLabel(const char* caption)
{
    const QString translated = Translate(QString::fromUtf8(caption));
    QString shown;
    shown.reserve(translated.size());
    for (qsizetype i = 0; i < translated.size(); ++i) {
        if (translated.at(i) == QLatin1Char('&') && i + 1 < translated.size()) ++i;
        shown.append(translated.at(i));
    }
    if (shown.endsWith(QStringLiteral("..."))) shown.chop(3);
    else if (shown.endsWith(QChar(0x2026)) || shown.endsWith(QLatin1Char(':'))) shown.chop(1);
    return shown.trimmed();
}

QString gettext(const char* text)
{
    return _(text);
}

QString gettext(const QString& text)
{
    return _(text);
}

void UseLanguage(const QString& code)
{
    Language& language = Current();
    if (language.code == code && !code.isEmpty()) return;
    language.code = code;
    language.catalogue = LoadCatalogue(code);
    language.numbers = NumberStyleOf(code.toStdString());
    FollowWithQtTexts();
}

bool DesktopMeasuresInMetric()
{
    // No locale name is longer; a longer value is no locale at all.
    constexpr qsizetype kLongestLocale = 256;
    for (const char* name : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) continue;
        if (value.size() > kLongestLocale) return false;
        const QLocale locale(value);
        return locale.language() != QLocale::C && locale.measurementSystem() == QLocale::MetricSystem;
    }
    return false;
}

void EnsureQtTranslations()
{
    QtCatalogue().wanted = true;
    FollowWithQtTexts();
}

QString QtTranslationsLanguage()
{
    const QtTexts& qt = QtCatalogue();
    return qt.translator ? qt.language : QString();
}

QString TranslatedLanguage()
{
    const QString language = Current().code.left(2);
    for (const char* translated : {"fr", "es", "nl"})
        if (language == QLatin1String(translated)) return language;
    return QString();
}

QString CurrentLanguage()
{
    return Current().code;
}

const NumberStyle& CurrentNumberStyle()
{
    return Current().numbers;
}

QLocale InterfaceLocale()
{
    QLocale locale;
    switch (NumberConventionOf(Current().code.toStdString())) {
    case NumberConvention::British:
        locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        break;
    case NumberConvention::Canadian:
        locale = QLocale(QLocale::English, QLocale::Canada);
        break;
    case NumberConvention::American:
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
        break;
    case NumberConvention::French:
        locale = QLocale(QLocale::French, QLocale::France);
        break;
    case NumberConvention::Spanish:
        locale = QLocale(QLocale::Spanish, QLocale::Spain);
        break;
    case NumberConvention::Dutch:
        locale = QLocale(QLocale::Dutch, QLocale::Netherlands);
        break;
    }
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

void TranslateComponent(QObject* component, const QString& domain)
{
    if (!component) return;
    // A second call is a retranslation: the design-time texts stay those of the first.
    if (component->property(kTranslatedInto).isValid()) {
        RetranslateComponent(component, domain);
        return;
    }
    TranslateTree(component, domain);
}

void RetranslateComponent(QObject* component, const QString& domain)
{
    if (!component) return;
    const QVariant last = component->property(kTranslatedInto);
    if (last.isValid() && last.toString() == Current().code) return;
    TranslateTree(component, domain);
}

void SetLocaleFolderForTesting(const QString& folder)
{
    Language& language = Current();
    language.localeFolderOverride = folder;
    // The next UseLanguage loads from the new place, whatever code it names.
    language.code.clear();
    language.catalogue.reset();
    language.numbers = {};
}

} // namespace quillane
