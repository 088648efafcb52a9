// The call records every engine object reports to its card's observer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gy/gy.h"
#include "tests/gy/gy_test_util.h"

using zel::CGyCard;
using zel::CGyEngine;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyTexture;
using zel::CGyViewport;
using zel::D3DPT_TRIANGLEFAN;
using zel::GyPoint;
using zel::GyRect;
using zel::GyUnit;

namespace {

using ::testing::ElementsAre;

// Makes one pass over the engine's objects and compares the whole log at once, so an added,
// missing or reordered record fails the test.
TEST(Observer, RecordsCallsInOrderWithLabelsFramesAndArguments) {
  gytest::TempDir dir;
  CGyCard card;
  gytest::CallLog log;
  CGyViewport viewport(&card);
  ASSERT_TRUE(viewport.Create(40, 30, 0));
  auto dib = gytest::Picture(dir, "dealer.bmp", 8, 4, [](int x, int) { return x < 4 ? 0x102030u : 0x405060u; });
  const std::string path = dib->GetPath();
  // Attached only now, so the viewport's Create above is absent from the expected records.
  card.SetObserver(&log);

  CGyMultiSprite dealer(&card);
  dealer.CreateFromDib(*dib, 2, 1, 2, 2);
  dealer.SetColorKey(0);
  // The later Render records carry this state as "frame 1".
  dealer.SetState(1);
  dealer.Render(&viewport, 10, 20);
  dealer.Render(&viewport, GyRect{1, 2, 9, 12});
  CGySprite target(&card);
  target.Create(8, 8, 3);
  // The label comes after Create, so that record reads "sprite[]", while later calls that take
  // this sprite name it "target".
  target.SetLabel("target");
  dealer.Render(&target);
  GyUnit* unit = viewport.CreateUnit(GyRect{0, 0, 40, 25});
  viewport.BeginUnit(unit, 3, true);
  viewport.EndUnit();
  // The dealer never gets a label, so the record names it by the path of the picture it was made
  // from.
  viewport.SetBackground(GyPoint{}, &dealer, nullptr, false);
  viewport.UpdateBackground(&dealer, &target);
  CGyTexture texture(&viewport);
  texture.Create(16, 8, 0, 1, 5, 3);
  texture.SetLabel("work");
  // The record holds the rectangle and then the point, 0,0,4,4,2,3; the source texture is left
  // out.
  texture.Load(&texture, GyRect{0, 0, 4, 4}, GyPoint{2, 3});
  texture.SetAlpha(nullptr, GyPoint{0, 0}, GyRect{0, 0, 16, 8});
  viewport.SetTexture(&texture, 0);
  // The call is recorded even with null vertices, as primitive type 6 and count 4.
  viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, nullptr, 4);
  viewport.DeleteUnit(unit);
  // The log's address serves here merely as a window key to add, find and delete. The HasWindow
  // queries leave no record.
  card.AddWindow(&log);
  EXPECT_TRUE(card.HasWindow(&log));
  card.DeleteWindow(&log);
  EXPECT_FALSE(card.HasWindow(&log));

  // A record reads kind[label].Method(arguments), with the frame appended for Render.
  const std::string d = "multisprite[" + path + "].";
  EXPECT_THAT(log.Lines(), ElementsAre(d + "CreateFromDib(2,1,2,2)", d + "SetColorKey(0)", d + "SetState(1)",
                                       d + "Render(10,20) frame 1", d + "Render(1,2,9,12) frame 1",
                                       "sprite[].Create(8,8,3)", d + "Render(\"target\") frame 1",
                                       "viewport[].CreateUnit(0,0,40,25)", "viewport[].BeginUnit(3,1)",
                                       "viewport[].EndUnit()", "viewport[].SetBackground(0,0,0,\"" + path + "\")",
                                       "viewport[].UpdateBackground(\"target\")", "texture[].Create(16,8,0,1,5,3)",
                                       "texture[work].Load(0,0,4,4,2,3)", "texture[work].SetAlpha(0,0,0,0,16,8)",
                                       "viewport[].SetTexture(0,\"work\")", "viewport[].DrawPrimitive(6,4)",
                                       "viewport[].DeleteUnit()", "card[].AddWindow()", "card[].DeleteWindow()"));
  // Index 3 is the first Render, after the dealer's three setup calls. Index 2 is SetState, where
  // -1 means that no frame applies.
  EXPECT_EQ(log.calls[3].object, &dealer);
  EXPECT_EQ(log.calls[3].kind, "multisprite");
  EXPECT_EQ(log.calls[3].frame, 1);
  EXPECT_EQ(log.calls[2].frame, -1);

  // Without an observer the same calls just draw.
  card.SetObserver(nullptr);
  dealer.Render(&viewport, 0, 0);
  // Still the 20 records listed above, so the last Render added none.
  EXPECT_EQ(log.calls.size(), 20u);
}

// A repeated Init must succeed as well, and both GetFirstCard calls must return the same pointer.
TEST(Engine, FirstCardIsOneWindowedCardForTheProcess) {
  EXPECT_TRUE(CGyEngine::Init(0));
  EXPECT_TRUE(CGyEngine::Init(0));
  CGyCard* card = CGyEngine::GetFirstCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(CGyEngine::GetFirstCard(), card);
  EXPECT_TRUE(card->InitWindowedMode(false));
  EXPECT_EQ(card->GetMode().width, 800);
}

}  // namespace
