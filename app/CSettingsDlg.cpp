#include "CSettingsDlg.h"

#include "CDialogUnits.h"
#include "CSettingsForm.h"

#include "core/CSettings.h"
#include "core/Sjis.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using enum SettingValues::DialogControl;

CSettingsDlg::CSettingsDlg(CSettings& settings, IMainView* view, QWidget* parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("VORN設定"));
    setFont(CDialogUnits::DialogFont());

    auto group = [&](const QString& title, int x, int y, int w, int h) {
        auto* box = new QGroupBox(title, this);
        AddToTemplate(box, x, y, w, h);
        box->lower();
    };
    auto label = [&](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        AddToTemplate(l, x, y, w, h);
        return l;
    };

    group(QStringLiteral("基本設定"), 3, 3, 126, 154);
    AddCheckBox(PlayBgm, QStringLiteral("BGMの演奏をする"), 9, 17, 69, 10);
    AddCheckBox(LogWrap, QStringLiteral("ログを右端で折り返す"), 9, 32, 79, 10);
    AddCheckBox(Animation, QStringLiteral("キャラクターをアニメーションさせる"), 9, 47, 117, 10);
    AddCheckBox(ListSelect, QStringLiteral("リスト選択機能を使う"), 9, 62, 77, 10);
    AddCheckBox(LogTime, QStringLiteral("ログに時刻を表示する"), 9, 77, 80, 10);
    AddCheckBox(NoteKey, QStringLiteral("ノートＰＣ用キー配置を有効にする"), 9, 92, 115, 10);
    AddCheckBox(ReadableColor, QStringLiteral("読みやすい色に調整"), 9, 107, 115, 10);
    AddCheckBox(NameOn, QStringLiteral("キャラ名をマップに重合せて表示"), 9, 124, 111, 10);

    group(QStringLiteral("メッセージ (vls40m2 -)"), 130, 3, 100, 65);
    AddCheckBox(AttendPsy, QStringLiteral("サイコグラムに注意を払う"), 137, 17, 88, 10);
    AddCheckBox(AttendPriv, QStringLiteral("privに注意を払う"), 137, 33, 86, 10);
    AddCheckBox(AttendDmmesg, QStringLiteral("DMmessageに注意を払う"), 137, 50, 87, 10);

    group(QString(), 130, 67, 100, 54);
    label(QStringLiteral("※\u3000一部のオプションは、次回起動時に反映されます。\u3000\u3000\u3000\u3000"), 134, 74, 94,
          16);
    label(QStringLiteral("※\u3000一部のオプションは、ＤＭソフトウェアが未対応の場合は効果がありません。"), 133, 94, 96,
          26);
    auto* sunken = new QFrame(this);
    sunken->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    AddToTemplate(sunken, 130, 124, 147, 33);

    group(QStringLiteral("マップ・ログ・操作"), 231, 3, 99, 118);
    label(QStringLiteral("マップ更新時間"), 238, 17, 46, 8)->setBuddy(AddNumberField(MapInterval, 301, 13, 23, 12));
    label(QStringLiteral("ステータス更新時間"), 238, 31, 59, 8)
        ->setBuddy(AddNumberField(StatusInterval, 301, 27, 23, 12));
    label(QStringLiteral("ログ行数"), 238, 45, 27, 8)->setBuddy(AddNumberField(LogCount, 301, 41, 23, 12));
    AddCheckBox(LogSave, QStringLiteral("ログを保存する"), 239, 61, 84, 9);
    AddCheckBox(Map57, QStringLiteral("マップサイズを7x7にする"), 239, 75, 88, 10);
    AddCheckBox(MapSolid, QStringLiteral("マップを北向き固定にする"), 239, 91, 91, 10);
    AddCheckBox(MapKey, QStringLiteral("操作モードを変更しない"), 239, 107, 85, 10);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    AddToTemplate(ok, 280, 123, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    AddToTemplate(cancel, 280, 143, 50, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    LayOut();

    const SettingValues& s = m_settings.Values();
    for (const SettingValues::Key& key : SettingValues::Keys()) {
        if (const auto* number = std::get_if<int SettingValues::*>(&key.member); number && key.dialogControl)
            m_fields[key.dialogControl]->setText(QString::number(s.**number));
        else if (const auto* flag = std::get_if<bool SettingValues::*>(&key.member); flag && key.dialogControl)
            m_boxes[key.dialogControl]->setChecked(s.**flag);
    }
}

QCheckBox* CSettingsDlg::AddCheckBox(int id, const QString& text, int x, int y, int w, int h)
{
    auto* box = new QCheckBox(text, this);
    AddToTemplate(box, x, y, w, h);
    m_boxes.insert(id, box);
    return box;
}

QLineEdit* CSettingsDlg::AddNumberField(int id, int x, int y, int w, int h)
{
    auto* field = new QLineEdit(this);
    AddToTemplate(field, x, y, w, h);
    m_fields.insert(id, field);
    return field;
}

// Only records the place, in dialog units; the widget has no final geometry until LayOut runs.
void CSettingsDlg::AddToTemplate(QWidget* widget, int x, int y, int w, int h)
{
    m_template.append({widget, QRect(x, y, w, h)});
}

void CSettingsDlg::LayOut()
{
    constexpr int kOneLine = 8;
    CDialogUnits du(font());
    // Two passes are needed: a wider unit shifts the whole dialog, so nothing can be placed until
    // the last label has been measured. Each call starts from the units widened so far, so the
    // result suits the most demanding label.
    for (const auto& [widget, place] : m_template) {
        // Check boxes and one-line labels must fit across; the notes wrap within their frame.
        if (qobject_cast<QCheckBox*>(widget))
            du = du.WidenedToFit(place.width(), widget->sizeHint().width());
        else if (const auto* label = qobject_cast<QLabel*>(widget); label && place.height() <= kOneLine)
            du = du.WidenedToFit(place.width(), fontMetrics().horizontalAdvance(label->text()));
    }
    // The controls reach to 330 across (280 + 50) and 157 down (143 + 14), which leaves margins of
    // 3 and 4 units.
    setFixedSize(du.Size(333, 161));
    for (const auto& [widget, place] : m_template)
        du.Place(widget, place.x(), place.y(), place.width(), place.height());
}

void CSettingsDlg::accept()
{
    SettingValues s = m_settings.Values();
    auto ticked = [this](int id) { return m_boxes[id]->checkState() == Qt::Checked; };
    auto number = [this](int id) { return CSettingsForm::ReadNumber(Sjis::fromUnicode(m_fields[id]->text())); };
    for (const SettingValues::Key& key : SettingValues::Keys()) {
        if (const auto* field = std::get_if<int SettingValues::*>(&key.member); field && key.dialogControl)
            s.** field = number(key.dialogControl);
        else if (const auto* flag = std::get_if<bool SettingValues::*>(&key.member); flag && key.dialogControl)
            s.** flag = ticked(key.dialogControl);
    }
    m_settings.Set(s);
    // Every value is stored before the texts that carry it, so all can be sent after storing.
    for (const QByteArray& text : CSettingsForm::Commands(s)) {
        if (m_view)
            m_view->SendCommandLine(text);
    }
    if (m_view)
        m_view->FocusLog();
    QDialog::accept();
}

void CSettingsDlg::reject() { QDialog::reject(); }
