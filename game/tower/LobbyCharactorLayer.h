#pragma once

#include "engine/core/Node.h"
#include "engine/layout/Timeline.h"

// The kinds of lobby visitor; the last one brings fever time.
enum CHARA_TYPE : int {
    CharaGirl1 = 0,
    CharaMan1,
    CharaMan3,
    CharaMan4,
    CharaMan6,
    CharaMan7,
    CharaFever,
};
inline constexpr int kOrdinaryCharaTypeCount = 6;

// One visitor of the lobby: a small walking figure that patrols the street until the player catches it,
// then walks into the building (or, for the fever visitor, off the street) and pays its reward.
class LobbyCharactorLayer : public engine::Node {
  public:
    static engine::RefPtr<LobbyCharactorLayer> createLobbyCharactorLayer(CHARA_TYPE type);
    using engine::Node::init;
    bool init(CHARA_TYPE type);

    CHARA_TYPE getCharaType() const { return chara_type; }
    bool getIsMove() const { return is_move; }
    bool getIsLeftChara() const { return is_left_chara; }
    void setLeftChara(bool left);

    void moveAnimation();
    void shopInAnimation();
    void showCoin();
    void showTicket();
    void startCoinUpAnimation(bool ticket);
    void coinParaParaAnimation();
    // The tutorial's hint for the current stage; replaces the one the visitor carries.
    void addFinger();

    engine::Node* getWalkNode() const { return walkNode; }
    engine::Node* getExclamationNode() const { return excNode; }

  private:
    void buildFigure();
    void fitCharaPosition();
    void walkLeg(bool towardLeft);
    void walkIntoShop();
    void walkOffForFever();

    CHARA_TYPE chara_type = CharaGirl1;
    bool is_move = false;
    bool is_left_chara = true;
    engine::Node* walkNode = nullptr;
    engine::Timeline* walkTimeline = nullptr;
    engine::Node* excNode = nullptr;
    engine::Node* fingerNode = nullptr;
};
