#include "guimisc/UserDialogs.h"

#include "guimisc/UserDialogScript.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace guimisc {

// The script that answers calls; while it is null, the real dialogs are shown.
UserDialogScript* UserDialogs::s_script = nullptr;

namespace {

// Process-wide and null until `setUnansweredHandler` sets it; it is only consulted when no script
// is installed.
UserDialogs::UnansweredHandler unansweredHandler = nullptr;

// While a handler is set, a call that finds no script installed is answered by a script of
// its own for the length of the call, which tells the handler and cancels.
class StandInScript {
public:
    explicit StandInScript(const UserDialogScript* installed)
    {
        if (installed == nullptr && unansweredHandler != nullptr) {
            m_script.emplace();
            // The handler is captured by value, so a `setUnansweredHandler` made during the call
            // does not change who is told.
            m_script->setFallback([handler = unansweredHandler](const UserDialogScript::Record& r) {
                handler(r.kind, r.title, r.text);
                return UserDialogScript::Answer();
            });
        }
    }

private:
    // The script is empty unless it is needed; when it is destroyed at the end of the call, the
    // earlier script, none, is put back.
    std::optional<UserDialogScript> m_script;
};

using Kind = UserDialogs::Kind;
using Record = UserDialogScript::Record;
using Answer = UserDialogScript::Answer;

using QtMessageBox = QMessageBox::StandardButton (*)(QWidget*, const QString&, const QString&,
                                                     QMessageBox::StandardButtons,
                                                     QMessageBox::StandardButton);

// A box that reports on a long operation shows while the operation's wait cursor is up (the
// application's override cursor, over every window): the user is to answer it, so it gets the
// arrow until it is answered, and the wait cursor comes back for the rest of the operation.
class ArrowWhileAsked {
public:
    // An arrow is pushed only when some override cursor is already up. The destructor pops exactly
    // that one entry of Qt's override-cursor stack, leaving the caller's cursor in place.
    ArrowWhileAsked() : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy) {
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        }
    }
    ~ArrowWhileAsked()
    {
        if (m_busy) {
            QApplication::restoreOverrideCursor();
        }
    }
    ArrowWhileAsked(const ArrowWhileAsked&) = delete;
    ArrowWhileAsked& operator=(const ArrowWhileAsked&) = delete;

private:
    bool m_busy;
};

// A message box of the given kind: answered by the script while one is installed, else shown
// by Qt's static function.
QMessageBox::StandardButton message(UserDialogScript* script, Kind kind, QtMessageBox show,
                                    QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton)
{
    // The cursor guard lives for the whole call, on the scripted path as well.
    const ArrowWhileAsked arrow;
    if (script == nullptr) {
        return show(parent, title, text, buttons, defaultButton);
    }
    Record r;
    r.kind = kind;
    r.parent = parent;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    // `respond` records the call and chooses the answer; only its button is used here.
    return script->respond(r).button;
}

// Qt's save dialog with a default suffix, except that a name typed without one that names an
// existing file (a device, say) is taken as it is: the user chose that file.
class SaveDialogWithSuffix : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

protected:
    void accept() override
    {
        const QString suffix = defaultSuffix();
        const QString chosen = selectedFiles().value(0);
        // Qt's dialog appends the default suffix to a name typed without one. If the user typed
        // "data" and a file "data" exists, `chosen` is "data.txt", and the suffix is cleared so
        // "data" itself is accepted.
        if (!suffix.isEmpty() && chosen.endsWith(QLatin1Char('.') + suffix)) {
            const QFileInfo typed(chosen.left(chosen.size() - suffix.size() - 1));
            if (typed.exists() && !typed.isDir()) {
                setDefaultSuffix(QString());
            }
        }
        QFileDialog::accept();
        // `accept` can leave the dialog open (an overwrite prompt declined), and the next name
        // typed must get the suffix again.
        setDefaultSuffix(suffix); // for the next try when the dialog stayed open
    }
};

// The chosen names of a scripted file dialog, with the selected filter filled in.
QStringList scriptedFiles(UserDialogScript* script, Kind kind, QWidget* parent,
                          const QString& caption, const QString& dir, const QString& filter,
                          QString* selectedFilter, QFileDialog::Options options)
{
    Record r;
    r.kind = kind;
    r.parent = parent;
    r.title = caption;
    r.directory = dir;
    r.filter = filter;
    r.options = options;
    const Answer answer = script->respond(r);
    // A non-file answer or an empty list counts as a cancel, and `selectedFilter` is left
    // untouched.
    if (answer.sort != Answer::Sort::Files || answer.files.isEmpty()) {
        return {};
    }
    // The answer's filter wins. Otherwise a filter the caller preselected is kept, and an empty
    // one gets the first filter of the string: "Images (*.png);;All (*)" gives "Images (*.png)".
    if (selectedFilter != nullptr) {
        if (!answer.filter.isEmpty()) {
            *selectedFilter = answer.filter;
        } else if (selectedFilter->isEmpty()) {
            *selectedFilter = filter.section(QStringLiteral(";;"), 0, 0);
        }
    }
    return answer.files;
}

// An empty list gives a null string, as a cancelled Qt dialog does.
QString firstOf(const QStringList& files)
{
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QMessageBox::StandardButton UserDialogs::information(QWidget* parent, const QString& title,
                                                     const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    // Must come before `s_script` is read for the call (see `StandInScript`).
    const StandInScript standIn(s_script);
    return message(s_script, Kind::Information, &QMessageBox::information, parent, title, text,
                   buttons, defaultButton);
}

QMessageBox::StandardButton UserDialogs::warning(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    const StandInScript standIn(s_script);
    return message(s_script, Kind::Warning, &QMessageBox::warning, parent, title, text, buttons,
                   defaultButton);
}

QMessageBox::StandardButton UserDialogs::critical(QWidget* parent, const QString& title,
                                                  const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    const StandInScript standIn(s_script);
    return message(s_script, Kind::Critical, &QMessageBox::critical, parent, title, text, buttons,
                   defaultButton);
}

QMessageBox::StandardButton UserDialogs::question(QWidget* parent, const QString& title,
                                                  const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    const StandInScript standIn(s_script);
    return message(s_script, Kind::Question, &QMessageBox::question, parent, title, text, buttons,
                   defaultButton);
}

QString UserDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, QString* selectedFilter,
                                     QFileDialog::Options options)
{
    const StandInScript standIn(s_script);
    if (s_script != nullptr) {
        return firstOf(scriptedFiles(s_script, Kind::OpenFileName, parent, caption, dir, filter,
                                     selectedFilter, options));
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
}

QStringList UserDialogs::getOpenFileNames(QWidget* parent, const QString& caption,
                                          const QString& dir, const QString& filter,
                                          QString* selectedFilter, QFileDialog::Options options)
{
    const StandInScript standIn(s_script);
    if (s_script != nullptr) {
        return scriptedFiles(s_script, Kind::OpenFileNames, parent, caption, dir, filter,
                             selectedFilter, options);
    }
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
}

QString UserDialogs::defaultSuffixOf(const QString& filter)
{
    // Several filters give no suffix.
    if (filter.contains(QLatin1String(";;"))) {
        return QString();
    }
    // "Text (*.ext)" or a bare "*.ext".
    static const QRegularExpression onePattern(
        QStringLiteral(R"(^(?:[^(]*\(\s*)?\*\.([^*?\[\]\s().]+)\s*\)?\s*$)"));
    // "Text (*.txt)" and "*.csv" give "txt" and "csv". "Images (*.png *.jpg)", "*.tar.gz" and "All
    // (*)" do not match and give an empty suffix.
    const QRegularExpressionMatch match = onePattern.match(filter.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

QString UserDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, QString* selectedFilter,
                                     QFileDialog::Options options)
{
    const StandInScript standIn(s_script);
    // The suffix is worked out before the branch so that the scripted path can add it as the
    // dialog would.
    const QString suffix = defaultSuffixOf(filter);
    if (s_script != nullptr) {
        QString name = firstOf(scriptedFiles(s_script, Kind::SaveFileName, parent, caption, dir,
                                             filter, selectedFilter, options));
        // What the dialog below does with its default suffix.
        const QFileInfo info(name);
        // Only the file name is checked for a dot, so a dot in a folder name does not count. With
        // suffix "txt", "/tmp/out" becomes "/tmp/out.txt" when no such file exists; "/tmp/out.csv"
        // is kept as it is.
        if (!name.isEmpty() && !suffix.isEmpty() && !info.fileName().contains(QLatin1Char('.'))
            && !info.exists()) {
            name += QLatin1Char('.') + suffix;
        }
        return name;
    }
    if (suffix.isEmpty()) {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, options);
    }
    // QFileDialog::getSaveFileName with a default suffix, which the static function lacks.
    SaveDialogWithSuffix dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(options);
    dialog.setDefaultSuffix(suffix);
    // A filter the caller passes in is preselected; `selectedFilter` is written back only when the
    // dialog is accepted.
    if (selectedFilter != nullptr && !selectedFilter->isEmpty()) {
        dialog.selectNameFilter(*selectedFilter);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    if (selectedFilter != nullptr) {
        *selectedFilter = dialog.selectedNameFilter();
    }
    return dialog.selectedFiles().value(0);
}

QString UserDialogs::getExistingDirectory(QWidget* parent, const QString& caption,
                                          const QString& dir, QFileDialog::Options options)
{
    const StandInScript standIn(s_script);
    if (s_script != nullptr) {
        // A folder dialog has no filter to report.
        return firstOf(scriptedFiles(s_script, Kind::ExistingDirectory, parent, caption, dir,
                                     QString(), nullptr, options));
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}

QColor UserDialogs::getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    const StandInScript standIn(s_script);
    if (s_script != nullptr) {
        Record r;
        r.kind = Kind::Color;
        r.parent = parent;
        r.title = title;
        r.initialColor = initial;
        const Answer answer = s_script->respond(r);
        // Anything but a colour answer gives an invalid colour, as a cancelled `QColorDialog`
        // does.
        return answer.sort == Answer::Sort::Color ? answer.color : QColor();
    }
    return QColorDialog::getColor(initial, parent, title);
}

UserDialogs::UnansweredHandler UserDialogs::setUnansweredHandler(UnansweredHandler handler)
{
    // The previous handler is returned so that a caller can put it back; passing null turns
    // reporting off.
    const UnansweredHandler previous = unansweredHandler;
    unansweredHandler = handler;
    return previous;
}

} // namespace guimisc
