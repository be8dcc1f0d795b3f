// Qt's own dialogs speak Japanese: the catalogue laid into the program folder
// is loaded before Qt's own, and the real colour chooser and file dialogs of
// the program then show Japanese titles and buttons (and each filter name
// once, as the program writes it).
#include "platform/qt_translations.h"

#include "platform/qt_dialogs.h"
#include "support/test_support.h"
#include "support/when_modal.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QRegularExpression>

namespace mekuri {
namespace {

// The catalogue path in the program folder, fixed at compile time by MEKURI_PROGRAM_DIR.
QString builtCatalogue() { return QStringLiteral(MEKURI_PROGRAM_DIR "/qtbase_ja.qm"); }

QString qtCatalogue() {
    // Qt's own Japanese catalogue, in the translations folder of the Qt installation.
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
}

// A caption without its mnemonic: "開く(&O)" and "&Open" read "開く" and "Open".
QString withoutMnemonic(QString text) {
    // Static, so the pattern is compiled once; the bracketed mnemonic is removed only at the end
    // of the text, then any remaining '&'.
    static const QRegularExpression japaneseStyle(QStringLiteral("\\(&.\\)$"));
    return text.remove(japaneseStyle).remove(u'&');
}

QStringList buttonTexts(QWidget& dialog) {
    QStringList texts;
    // Collects the captions of every button box in the dialog, without mnemonics.
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* b : box->buttons()) texts.append(withoutMnemonic(b->text()));
    }
    return texts;
}

QStringList labelTexts(QWidget& dialog) {
    QStringList texts;
    for (QLabel* l : dialog.findChildren<QLabel*>()) texts.append(withoutMnemonic(l->text()));
    return texts;
}

// Loaded once for the whole executable: the catalogue of the program folder.
class QtTranslations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Installs once for the suite and only when the catalogue exists; otherwise s_loaded stays
        // empty and SetUp skips each test.
        if (QFile::exists(builtCatalogue())) s_loaded = installQtTranslations(QStringLiteral(MEKURI_PROGRAM_DIR));
    }
    void SetUp() override {
        // Every test is skipped when the build laid no catalogue beside the program.
        if (!QFile::exists(builtCatalogue())) GTEST_SKIP() << "the build found no qtbase_ja.qm to lay beside the program";
    }
    static QString s_loaded;
};
QString QtTranslations::s_loaded;

TEST_F(QtTranslations, TheBuildLaysTheCatalogueIntoTheProgramFolder) {
    if (QFile::exists(qtCatalogue())) {
        // When Qt has its own catalogue, the built one must be a byte-for-byte copy of it.
        EXPECT_EQ(test::readFileBytes(builtCatalogue()), test::readFileBytes(qtCatalogue()));
    }
}

TEST_F(QtTranslations, TheProgramFolderComesBeforeQtsOwnFolder) {
    // Canonical paths compare the files themselves, not how their paths are spelled.
    EXPECT_EQ(QFileInfo(s_loaded).canonicalFilePath(), QFileInfo(builtCatalogue()).canonicalFilePath());
    // A copy in another program folder is the one taken from there.
    test::TempProgramDir dir;
    ASSERT_TRUE(QFile::copy(builtCatalogue(), dir.path(QStringLiteral("qtbase_ja.qm"))));
    // installQtTranslations returns the path it loaded, here the copy in the other folder.
    EXPECT_EQ(QFileInfo(installQtTranslations(dir.dir())).canonicalFilePath(),
              QFileInfo(dir.path(QStringLiteral("qtbase_ja.qm"))).canonicalFilePath());
}

TEST_F(QtTranslations, AFolderWithoutTheCatalogueFallsBackToQtsOwnFolder) {
    test::TempProgramDir empty;
    // A folder without the catalogue gives Qt's own file, or an empty path when Qt has none
    // either.
    const QString loaded = installQtTranslations(empty.dir());
    if (QFile::exists(qtCatalogue())) {
        EXPECT_EQ(QFileInfo(loaded).canonicalFilePath(), QFileInfo(qtCatalogue()).canonicalFilePath());
    } else {
        EXPECT_TRUE(loaded.isEmpty());
    }
}

TEST_F(QtTranslations, TheColourChooserSpeaksJapanese) {
    QString title;
    QStringList buttons, labels;
    test::whenModal<QColorDialog>([&](QColorDialog& d) {
        title = d.windowTitle();
        buttons = buttonTexts(d);
        labels = labelTexts(d);
        // Reads everything and then cancels; the chooser's result is not used.
        d.reject();
    });
    ColorDialogState state;
    QtDialogService().chooseColor(state);
    // Both the English and the Japanese title are checked, so an untranslated dialog fails with
    // its title shown.
    EXPECT_NE(title, QStringLiteral("Select Color"));
    EXPECT_EQ(title, QStringLiteral("色を選択")) << title.toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("キャンセル"))) << buttons.join(u',').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Basic colors")));
    EXPECT_TRUE(labels.contains(QStringLiteral("基本カラー"))) << labels.join(u',').toStdString();
}

struct FileDialogSeen {
    QString title;
    QStringList buttons, labels, filters;
};

FileDialogSeen looked(QFileDialog& d) {
    FileDialogSeen seen;
    seen.title = d.windowTitle();
    seen.buttons = buttonTexts(d);
    seen.labels = labelTexts(d);
    // The filter combo is found by its object name; if there is none, filters stays empty and the
    // filter checks below fail.
    if (auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count(); ++i) seen.filters.append(types->itemText(i));
    }
    // The dialog is cancelled once it has been read.
    d.reject();
    return seen;
}

TEST_F(QtTranslations, TheOpenDialogSpeaksJapaneseAndShowsTheFilterOnce) {
    FileDialogSeen seen;
    test::whenModal<QFileDialog>([&](QFileDialog& d) { seen = looked(d); });
    test::TempProgramDir dir;
    // The filter is given as name|patterns; only the name must show, and only once.
    QtDialogService().openFile(QString(), QStringLiteral("イメージファイル(JPEG/BMP)|*.jpeg;*.jpg;*.bmp"), dir.dir());
    EXPECT_EQ(seen.title, QStringLiteral("開く")) << seen.title.toStdString();
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("開く"))) << seen.buttons.join(u',').toStdString();
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("キャンセル")));
    EXPECT_FALSE(seen.labels.contains(QStringLiteral("Look in:")));
    EXPECT_FALSE(seen.labels.contains(QStringLiteral("File name:")));
    EXPECT_EQ(seen.filters, QStringList{QStringLiteral("イメージファイル(JPEG/BMP)")});
}

TEST_F(QtTranslations, TheSaveDialogShowsEachFilterAsWritten) {
    const struct {
        const char16_t* filter;
        const char16_t* shown;
    } cases[] = {
        {u"JPEG イメージファイル (*.jpg)|*.jpg", u"JPEG イメージファイル (*.jpg)"},
        {u"ビットマップ (*.bmp)|*.bmp", u"ビットマップ (*.bmp)"},
        {u"PDF (*.pdf)|*.pdf", u"PDF (*.pdf)"},
    };
    for (const auto& c : cases) {
        FileDialogSeen seen;
        test::whenModal<QFileDialog>([&](QFileDialog& d) { seen = looked(d); });
        // Each save dialog opens with one filter, and the name shown must be the filter's text up
        // to '|', as written.
        QtDialogService().saveFile(QString(), QString::fromUtf16(c.filter), QStringLiteral("x"), QStringLiteral("a"));
        EXPECT_EQ(seen.filters, QStringList{QString::fromUtf16(c.shown)});
        EXPECT_TRUE(seen.buttons.contains(QStringLiteral("保存"))) << seen.buttons.join(u',').toStdString();
        // Any title other than Qt's English one.
        EXPECT_NE(seen.title, QStringLiteral("Save As"));
    }
}

}  // namespace
}  // namespace mekuri
