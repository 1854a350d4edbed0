#pragma once

#include <memory>
#include <string>
#include <vector>

// The one owner of the game's sound: at most one music track (BGM) at a time, any number of
// overlapping effects (SE), one mute flag and two volumes kept in the settings store. Whether the
// player wants music or effects at all is DataManager's switches, asked each time something plays.
class AudioManager {
  public:
    enum BgmType : int { Main = 0, KaichoRoom, Jimusyo, Shiriasu, Tv, Heiwa, None };
    enum SeType : int {
        Button = 0,
        BuildingFinish,
        BuildStart,
        Fever,
        LevelUp,
        SalesStart,
        Shutter,
        StockStart,
        CharaTap,
        AddFloorNow,
        FeverEnd,
        TonkanSound,
        Stamp,
        TicketUse,
        ButtonStory,
        TicketGet,
        DoorClose,
        RustlingOfClothes,
        Batan,
        Curtain,
        Dogo,
        ClappingShort,
    };

    static AudioManager* getInstance();
    // Stops what the manager started and builds a fresh one on the next getInstance() (tests).
    static void resetInstance();

    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;
    virtual ~AudioManager();

    void init();

    void playBgm(BgmType type, bool loop = true);
    void stopBgm();
    void bgmReset();
    // The engine id of the new effect, 0 when effects are switched off (or it could not start).
    int playSe(SeType type, bool loop = false);
    void stopSE();
    void stopSE(int audioId);

    void pauseAll();
    void resumeAll();
    void pauseAudioID(int audioId);
    void resumeAudioID(int audioId);

    virtual float getBgmVolume();
    virtual void setBgmVolume(float volume);
    virtual float getSeVolume();
    virtual void setSeVolume(float volume);
    virtual bool getMute();
    virtual void setMute(bool mute);
    void setVolume(float volume);

    void saveParams();

    static std::string getBgmPath(BgmType type);
    static std::string getSePath(SeType type);

    void finishCallBack(int audioId, std::string path);

    // Read-only views of the fields, for the settings screen and tests.
    int getBgmAudioId() const { return bgmAudioId; }
    BgmType getCurrentBgm() const { return currentBgm; }
    bool isBgmPlaying() const { return bgmPlaying; }
    const std::vector<int>& getSeAudioIds() const { return seAudioIds; }

  private:
    AudioManager() = default;
    static std::unique_ptr<AudioManager>& instanceSlot();
    float startVolume(float volume) const { return muted ? 0.0f : volume; }

    float bgmVolume = 1.0f;
    float seVolume = 1.0f;
    bool muted = false;
    int bgmAudioId = -1;
    BgmType currentBgm = None;
    bool bgmPlaying = false;
    std::vector<int> seAudioIds;
};
