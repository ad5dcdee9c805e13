// The templates dialog run by kvdhost against kvdhost's end of the app link:
// what a confirmation or a send hands over when the last edit has not been
// drawn yet, which commands the kitchen tab sends, the OK button of a run
// after a send, and the tombstone list announced to the host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/app_link_host.h"
#include "host/element_json.h"
#include "host/host_files.h"
#include "host/qt_app.h"
#include "host/template_command.h"
#include "run_kvdhost.h"
#include "templates/template_parameters.h"
#include "templates/template_settings_file.h"

namespace fs = std::filesystem;
using namespace kvdhost;

namespace {

class TemplateLink : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kvdhost-link-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "host");
        EnsureQtApplication(false);
        link_ = std::make_unique<AppLinkHost>((dir_ / "outbox").string(),
                                              [this](const std::string& f) { drawings_.push_back(f); });
    }
    void TearDown() override {
        link_.reset();
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& n) const { return (dir_ / n).string(); }
    void Settings(const std::string& ini) { std::ofstream(dir_ / "host" / "kvdhost.ini") << ini; }

    // One Template7 call through kvdhost with the link's window; the script
    // ends the dialog itself. Returns whether it was confirmed.
    bool Run(const std::vector<std::string>& script) {
        std::ofstream s(Path("run.kvds"));
        for (const std::string& line : script) s << line << "\n";
        s.close();
        TemplateRequest r;
        r.scriptFile = Path("run.kvds");
        r.confirm = false;
        r.hostDir = (dir_ / "host").string();
        r.window = link_->WindowHandle();
        r.message = AppLinkHost::kMessage;
        sent_ = link_->Received().size();
        TemplateResult res = RunTemplate(r);
        elements_ = res.elements;
        return res.confirmed;
    }
    // The commands of the last run whose text starts with `prefix` ("108:").
    std::vector<std::string> SentInLastRun(const std::string& prefix) const {
        std::vector<std::string> out;
        for (std::size_t i = sent_; i < link_->Received().size(); ++i)
            if (link_->Received()[i].rfind(prefix, 0) == 0) out.push_back(link_->Received()[i]);
        return out;
    }

    fs::path dir_;
    std::unique_ptr<AppLinkHost> link_;
    std::vector<std::string> drawings_;
    std::vector<kvd::TTempElement> elements_;
    std::size_t sent_ = 0;
};

double Width(const std::vector<kvd::TTempElement>& list) {
    double lo = 1e300, hi = -1e300;
    for (const kvd::TTempElement& e : list) {
        if (e.Kind >= 9) continue;  // the records after the geometry
        lo = std::min(lo, e.X.ToDouble());
        hi = std::max(hi, e.X.ToDouble());
    }
    return hi - lo;
}

}  // namespace

// kvdhost's own check: an edit typed just before OK is what comes back.
TEST_F(TemplateLink, OkRightAfterTypingGivesTheTypedSize) {
    std::ofstream(Path("s.kvds")) << "set Edit7 800\nclick BitBtn8\n";
    KvdhostRun r = RunKvdhost("template --tab Rettangolo --set Edit7=500 --script " + Path("s.kvds") +
                              " --no-ok --json " + Path("r.json") + " --host-dir " + Path("host"));
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<kvd::TTempElement> list = ElementsFromJson(ReadTextFile(Path("r.json")));
    EXPECT_NEAR(Width(list), 800, 1e-3);
}

TEST_F(TemplateLink, TheKitchenGroupCommandGoesOutOnShowAndOnItsCheckBoxOnly) {
    Settings("side_walls = on\n");
    // Choosing the kitchen tab, its side walls and their pages sends nothing;
    // the check box "Esporta in un solo gruppo" sends its state.
    ASSERT_TRUE(Run({"tab PageControl1 Piano cucina", "check CheckBox18 on", "advance 600", "tab TabSheet19",
                     "tab PageControl6 1", "tab PageControl6 2", "tab PageControl6 0", "check CheckBox19 on",
                     "advance 600", "click BitBtn8"}));
    std::vector<std::string> sent = SentInLastRun("108:");
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(link_->Received());
    EXPECT_EQ(sent[0].rfind("108:C1S33173H", 0), 0u) << sent[0];
    // The next run opens on the kitchen tab: the state goes out once, at show.
    ASSERT_TRUE(Run({"advance 600", "click BitBtn8"}));
    EXPECT_EQ(SentInLastRun("108:").size(), 1u) << ::testing::PrintToString(link_->Received());
}

TEST_F(TemplateLink, ASendRightAfterTypingSendsTheTypedSizeAndTheNextRunCanConfirm) {
    // F10 before the regeneration of the last edit ran, then "Chiudi".
    EXPECT_FALSE(Run({"tab PageControl1 Rettangolo", "set Edit7 500", "advance 600", "set Edit7 900", "key F10",
                      "click BitBtn7"}));
    ASSERT_EQ(drawings_.size(), 1u) << ::testing::PrintToString(link_->Received());
    EXPECT_NEAR(Width(ElementsFromJson(ReadTextFile(drawings_[0]))), 900, 1e-3);
    // The send disabled OK in that run only.
    ASSERT_TRUE(Run({"advance 600", "click BitBtn8"}));
    EXPECT_NEAR(Width(elements_), 900, 1e-3);
}

TEST_F(TemplateLink, AConfirmedTombstoneListIsAnnouncedToTheHost) {
    const std::string model = Path("MODELLO.ZW7");
    std::ofstream(model) << "model";
    Settings("tombstone_model = " + model + "\ntombstone_folder = " + Path("lista") + "\n");
    fs::create_directories(dir_ / "lista");
    kvd::TemplateParameters p;
    kvd::QuadrilateralSet working[kvd::kQuadrilateralKinds];
    kvd::SetTemplateDefaults(p, working);
    p.ActiveTab = 8;  // "Lapide"
    p.OptionBits |= kvd::kOptionSumMachinings;
    kvd::TombstoneItem& relief = p.TombstoneItems[0];
    relief.Flags = (kvd::kItemRelief << 2) | kvd::kItemInUse;
    relief.X = 60, relief.Y = 40, relief.SizeX = 30, relief.SizeY = 20;
    relief.FirstFileName = "RILIEVO.ZCS";
    ASSERT_TRUE(kvd::SaveConfigByVars((dir_ / "host" / kvd::kTemplateSettingsFile).string(), p));

    ASSERT_TRUE(Run({"advance 600", "click BitBtn8"}));
    EXPECT_TRUE(fs::exists(dir_ / "lista" / "tombstones.txt"));
    std::vector<std::string> sent = SentInLastRun("15:");
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(link_->Received());
    EXPECT_EQ(sent[0].rfind("15:T1N5M4D0S33173H", 0), 0u) << sent[0];
}
