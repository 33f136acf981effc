/*
 * Holds the story pools as compile-time arrays, which DriverStories::stories hands out as spans
 * and DriverStories::story indexes by a seeded draw. An array's length is the modulus of that
 * draw, so with five stories the ticket takes one and the letters cycle through the other four.
 * The pools do not know their vehicles: the match is made by the order of tests in stories(), and
 * a vehicle that fits several pools gets the first that matches. A pool must never be empty, as
 * the draw divides by its size.
 */
#pragma once

#include <array>
#include <string_view>

// The crews' road stories, one pool per kind of vehicle, in Simplified Chinese and English.
//
// A story is picked by its index in a pool from the journey's seed, and a crew's later letters walk
// through the other stories of the same pool. Reordering, adding or removing stories would change
// which story every traveller has already heard and how many a crew can tell, so the pools keep
// their order and their sizes; rewording a story in place is safe. Each story is one to three
// sentences told by the crew (or by the goose, whale or turtle itself).
namespace roam {

// One story in both languages, chosen by a single index, so the same tale is told whichever
// language is shown. The two are parallel tellings and not literal translations. Both members view
// string literals, which last as long as the program, so a returned copy never dangles; text built
// at run time would need an owner that outlives every copy.
struct DriverStoryText {
    std::string_view zh;
    std::string_view en;
};

namespace DriverStoryTexts {

// clang-format off
inline constexpr std::array<DriverStoryText, 5> namedCoach{{
    {"有人照着车身上的画，给我画了一张小画。画到驾驶座时，他叫我别动，仔细添了两撇眉毛。",
     "A boy copied the picture on the side of my coach. At the driver’s seat he asked me to hold still while he added my eyebrows."},
    {"一对老夫妻坐到了他们第一次出游时下车的那一站。哪边靠窗的座位更好，他们到现在还在争。",
     "An old couple rode with me to the stop where they got off on their very first trip. They still argue about which window seat is better."},
    {"一个小姑娘抱着倒过来的地图睡着了。醒来的时候正好到站，她郑重地谢了谢那张地图。",
     "A girl fell asleep holding her map upside down. She woke up right at her stop and thanked the map very politely."},
    {"有人把一把纸扇落在了后座。第二天，扇子的主人又来坐车，一路给我扇到了终点站。",
     "Someone left a paper fan on the back seat. The next day its owner rode with me again and fanned me all the way to the last stop."},
    {"下雨天出车前，我都用软布把车窗擦一遍。今天有位乘客把她旁边那扇也擦了擦，还在上面画了个小太阳。",
     "On rainy days I wipe the windows with a soft cloth before we set off. Today a passenger wiped hers too, then drew a little sun on it."},
}};

// A vehicle in flight mode comes here whatever its type, crew or terrain, named coaches aside.
// Seven stories leave six for the letters. If the ticket drew index 6 and the second draw gave 5,
// count 0 tells index (6 + 5 + 1) % 7 = 5, count 1 wraps the step to 0 and tells index 0, and
// count 6 is back at index 5.
inline constexpr std::array<DriverStoryText, 7> flight{{
    {"落地以后，一个男孩给我看他画的飞机，只有一只翅膀。他说回程要坐另一边，把另一只也画上。",
     "After we landed, a boy showed me his drawing. It had just one wing. He plans to sit on the other side on the way back."},
    {"一位奶奶问我能不能在她的村子上空飞低一点。我不能，但我告诉了她该从哪扇窗往外看。",
     "A grandmother asked if we could fly a little lower over her village. I couldn’t, but I told her which window to look from."},
    {"今天我们从上面飞过了一道彩虹。从天上看，它是一个完整的圆，整个客舱都安静了。",
     "We flew over a rainbow today. From up here it is a full circle, and the whole cabin went quiet."},
    {"有位乘客从起飞到降落织完了一只袜子。她说另一只得等回程的航班了。",
     "A passenger knitted a whole sock between take-off and landing. She said the other one would have to wait for the flight home."},
    {"天亮之前，跑道灯看起来像谁掉在地上的一串项链。每次起飞前，我都会跟它们说声早上好。",
     "Before dawn the runway lights look like a necklace someone dropped. I always say good morning to them before I take off."},
    {"一个小女孩问我，云晚上去哪儿。我告诉她，云哪儿也不去，就在原地等我们。",
     "A little girl asked me where clouds go at night. I told her they stay right where they are and wait for us."},
    {"我们的乘务组备着一罐糖，给怕坐飞机的人。今天罐子空着回来了，大家落地的时候都在笑。",
     "Our cabin crew keeps a jar of sweets for nervous flyers. Today the jar came back empty, and everyone landed smiling."},
}};

// Ferries and liners share this pool, and their mode is tested before the type, so a "mail-boat"
// in ferry mode tells these and not the mail stories. Six stories leave five for the letters: with
// ticket index 2 and a second draw of 4, counts 0 to 4 tell indices 1, 3, 4, 5 and 0.
inline constexpr std::array<DriverStoryText, 6> ferry{{
    {"靠岸的时候，一个小孩朝我挥着两面小旗子。走近一看，原来是一双崭新的红袜子。",
     "As we docked, a child waved two little flags at me. Up close I saw a brand new pair of red socks."},
    {"每天早上都有一只狗不买票就上我的船。它在鱼市那一站下船，坐末班船回来。",
     "A dog rides my ferry every morning without a ticket. It gets off at the fish market and comes back on the last sailing."},
    {"今天的雾太浓了，我们跟着灯塔的雾笛声往前开。雾散的时候，栏杆上整整齐齐地站着一排海鸥。",
     "The fog was so thick today that we followed the lighthouse horn. When it lifted, a whole row of gulls was sitting on our railing."},
    {"休息室里只剩一张桌子，两个陌生人只好拼桌。等船靠岸的时候，他们已经在交换菜谱了。",
     "Two strangers shared a table in the lounge because it was the only one left. By the time we docked, they were swapping recipes."},
    {"每次经过岸边我上过的那所学校，我都会敲三下船钟。教室里的孩子们总会摇铃回应我。",
     "I ring the bell three times when we pass my old school on the shore. The children inside always ring theirs back."},
    {"一个男孩问我，海上没有路，我是怎么开船的。我给他看海图上的星星，他把每一颗都抄进了本子里。",
     "A boy asked me how I steer without a road. I showed him the stars on the chart, and he copied every one into his notebook."},
}};

// Found by the type "night-train", which is looked up before train mode is tested; in the other
// order a night train in train mode would fall to `train`. With ticket index 3 and a second draw
// of 2, counts 0 to 3 tell indices 1, 2, 4 and 0, and count 4 starts over at 1.
inline constexpr std::array<DriverStoryText, 5> nightTrain{{
    {"昨晚有位小提琴手睡下铺。他给他的小提琴也要了一个枕头。早上，两个枕头都还回来了。",
     "A violinist had a lower bunk last night. He asked for a pillow for his violin, too. I got both pillows back in the morning."},
    {"凌晨三点左右，火车停在一个很小的车站。站长正在喝茶，我们开走的时候，他朝我们举了举杯子。",
     "Around three in the morning we stopped at a tiny station. The stationmaster was having tea and raised his cup to us as we pulled away."},
    {"一个小男孩让我过大河的时候叫醒他。我叫了，他穿着睡衣，把鼻子贴在玻璃上看了好久。",
     "A little boy asked me to wake him when we crossed the big river. I did, and he watched it in his pyjamas with his nose on the glass."},
    {"七号车厢有位乘客打呼噜像烧开的水壶。到了早上，全车厢都叫他茶壶，他自己笑得比谁都响。",
     "Someone in car seven snores like a kettle. By morning the whole car called him the teapot, and he laughed louder than anyone."},
    {"熄灯以后，我拿着小手电在过道里巡一遍。今晚有个女孩用被子搭了个帐篷，躲在里面看书，跟我小时候一模一样。",
     "I walk the corridor with a small torch after lights out. Tonight a girl had made a tent of her blanket and was reading under it, just as I used to."},
}};

// The type "tram" is enough, so a tram keeps its own stories even when its crew is a conductor,
// the role that would otherwise lead to `train`. Mode still goes first: flight, ferry and liner
// are settled before the type is looked up.
inline constexpr std::array<DriverStoryText, 5> tram{{
    {"电车转弯的时候，我听见了第二声叮。原来是骑小自行车的小女孩摇铃回应我。",
     "As the tram turned, I heard a second ding. A child on a little bike had rung her bell in reply."},
    {"我线路上有位卖花的阿姨，每个星期五都送我一枝花。我把它插在窗边，乘客们看着它笑了一整天。",
     "A florist on my route gives me one flower every Friday. I keep it by the window, and passengers smile at it all day."},
    {"有位老爷爷每天早上只坐一站，就为了来跟我打个招呼。然后他绕远路走回家。",
     "An old man rides one stop every morning just to say hello. Then he walks home the long way."},
    {"冬天结冰的时候，轨道会轻轻地唱歌。今天有个小姑娘听见了，问我电车是不是在哼曲子。",
     "In winter the rails sing a little when it freezes. A girl heard it today and asked if the tram was humming."},
    {"终点站的候车亭顶上睡着一只猫。电车一进站，它睁开一只眼睛看看，又接着睡了。",
     "A cat sleeps on the warm shelter roof at the last stop. When I pull in, it opens one eye and goes back to sleep."},
}};

// Shared by "taxi" and "bush-taxi". The vehicle's id is mixed into the start of the draw, so two
// taxis under one journey seed draw separately, though with five stories they may still land on
// the same one.
inline constexpr std::array<DriverStoryText, 5> taxi{{
    {"有位乘客报了个地址，又叫我闻到烤栗子香就停车。我们就是这样找到那个地方的。",
     "A passenger gave me an address, then told me to stop when I smelled roast chestnuts. That was how we found the place."},
    {"有位新娘迟到了，手里还拎着鞋。一路全是绿灯，她说这是她收到的最好的结婚礼物。",
     "A bride was running late with her shoes in her hand. We made every green light, and she said it was the best wedding present of all."},
    {"一位先生让我绕着街区开三圈，好让他把演讲练完。第三圈的时候，他给自己鼓了掌。",
     "A man asked me to drive around the block three times so he could finish practising a speech. On the third lap he clapped for himself."},
    {"晴天里有人把一把伞落在了我的后座。第二天下午下了雨，我在同一个路口看见它的主人正在等车。",
     "Someone left an umbrella on my back seat on a sunny day. It rained the next afternoon, and I found its owner waiting on the same corner."},
    {"一个男孩把去学校路上经过的红色汽车一辆辆数了下来。数到四十一，他说这个数字就当作给我的小费。",
     "A boy counted every red car we passed on the way to school. He got to forty-one and gave me the number as a tip."},
}};

// Five types read this pool, from the mail van and post bus to the bicycle, mail boat and
// bottle-mail ship, so a reworded story has to suit a rider or sailor as well as a driver. The
// type is looked up before the crew's role, which keeps a mail boat under a captain here and out
// of `water`. Quoted labels use curly marks, since a straight double quote would end the literal
// unless escaped.
inline constexpr std::array<DriverStoryText, 5> mail{{
    {"今天我去送信，门口的狗嘴里已经叼着一封回信了。它一直等到我拿稳了才松口。",
     "A dog at the door already had a reply in its mouth when I brought the mail today. It waited until I had a good grip."},
    {"我送信的路上有一户人家，给住在那里的小女孩装了一个小小的信箱。今天她往里面投了一张画，画的是我。",
     "One house on my round has a tiny second mailbox for the girl who lives there. Today she had posted a drawing of me in it."},
    {"有位老奶奶每个星期都给海那边的妹妹写信。她的字我太熟悉了，还没看地址我就先笑了。",
     "An old lady writes to her sister across the sea every week. I know her handwriting so well that I smile before I read the address."},
    {"我车上有个包裹贴着‘小心轻放：外婆做的果酱’。我开得太小心，结果晚了二十分钟。",
     "A parcel on my round was labelled ‘Handle with care: grandmother’s jam.’ I went so gently that I was twenty minutes late."},
    {"今天最后一封信写着‘寄给找到红门的人’。我找到了那扇门，屋里的一家人请我喝了一碗汤。",
     "The last letter of the day was addressed to ‘whoever finds the red door.’ I found it, and the family inside invited me in for soup."},
}};

// Shared by "reindeer-sled" and "snowcat", so the stories name neither. A further snow vehicle
// needs its own row in the type table of byType; without one it is judged by mode, crew role and
// terrain, and on land with neither a conductor nor a captain it would end in `land`.
inline constexpr std::array<DriverStoryText, 5> snow{{
    {"新下的雪盖住了我们的车辙。回来的路上，我找到了那排小松树，树下多了一串新的兔子脚印。",
     "Fresh snow covered our tracks. I found the row of little pines on the way back, with a new set of rabbit tracks underneath."},
    {"我们停下来等一个滑雪的人跟上来，这时北极光出来了。她光顾着抬头看，忘了自己有多累。",
     "The northern lights came out while we waited for a skier to catch up. She was so busy looking up that she forgot to be tired."},
    {"山上的小屋里有人留了一壶热可可，旁边的纸条写着：给下一位旅人。我们喝了一半，剩下的留给了后面的人。",
     "At the mountain hut someone had left a flask of cocoa with a note for the next traveller. We drank half and left the rest."},
    {"今天有只狐狸在我们旁边跑了一阵，好像它也要赶路。到了岔路口，它甩了甩尾巴，往左边去了。",
     "A fox trotted beside us for a while today, as if it had somewhere to be too. At the fork it flicked its tail and went left."},
    {"今天早上冷得我呼出的气都冻在了围巾上。学校门口的孩子们说，我长出了一把白胡子。",
     "It was so cold this morning that my breath froze on my scarf. The children at the school gate said I had grown a white beard."},
}};

// Shared by "camel-caravan", "sand-yacht" and "desert-bus". The lookup compares whole texts
// exactly, so "desert" or "Desert-Bus" would not match and would move on to the crew's role and
// terrain.
inline constexpr std::array<DriverStoryText, 5> desert{{
    {"风把沙地扫得干干净净。我还没走多远，一只蜥蜴就在上面留下了一串小小的脚印。",
     "The wind had swept the sand clean. Before I got very far, a lizard left a tiny trail across it."},
    {"我们在一口井边停下来，井边有位老人，用绳子拴着一个铁皮杯子。他说这个杯子比他年纪还大。",
     "We stopped at a well where an old man keeps a tin cup on a string. He said the cup is older than he is."},
    {"夜里的沙漠安静得能听见沙子落下的声音。今晚有位乘客也听见了，说话都压低了声音，生怕把它吵醒。",
     "At night the desert is so quiet that I can hear the sand settling. Tonight a passenger heard it too and whispered so as not to wake it."},
    {"有个小姑娘每到一站都捡一颗不同颜色的石子。旅程结束的时候，她的口袋里装了一道彩虹。",
     "A girl picked up a pebble of a new colour at every stop. By the end of the trip she had a rainbow in her pocket."},
    {"方圆几里只有一棵树，树荫下睡着一位旅人。我们在他身边放了一瓶水，轻轻地走开了。",
     "The only tree for miles had a traveller asleep in its shade. We left a bottle of water beside him and moved on quietly."},
}};

// The flock itself tells these, so they speak as "we" and mention no passengers. The type
// "migrating-geese" leads here only while the mode is not flight, ferry or liner; a flock recorded
// in flight mode would be given the stories in `flight`.
inline constexpr std::array<DriverStoryText, 5> geese{{
    {"一只年轻的大雁第一次领头。她认得那道河湾，把我们全都带到了芦苇丛里。",
     "A young goose led us for the first time. She knew the bend in the river and brought us all to the reeds."},
    {"我们在一个农场的池塘里歇脚，那里的鸭子打听南方的事。我们讲了温暖的湖，它们说还是待在这儿好。",
     "We rested on a farm pond, and the ducks there asked about the south. We told them about the warm lakes, and they decided to stay put."},
    {"桥上有个小孩朝我们嘎嘎叫，我们也嘎嘎地回应她。我们飞得只剩几个小点了，她还在叫。",
     "A child on a bridge honked at us, so we honked back. She was still honking when we were only dots."},
    {"每天早上起飞前，雁爷爷都要点一遍数。今天他多数了一只，原来是一只想跟着走的苍鹭。",
     "Grandfather goose counts us every morning before we take off. Today he counted one too many, and it was a heron who wanted to come along."},
    {"逆风的时候，我们就一边飞一边叫，好跟上节拍。下面的农民说，听见我们的叫声就知道换季节了。",
     "When the wind is against us, we call to keep in time. The farmers below say our calls tell them the season is changing."},
}};

// Whale and sea turtle share these and tell them in the first person, so a reworded story must fit
// both bodies: the teller swims, rests and nudges things, but has no shell or blowhole. Without
// their rows in the type table, animals of sea terrain would tell the boat crews' stories in
// `water`.
inline constexpr std::array<DriverStoryText, 5> seaCreatures{{
    {"一群小鱼跟着我转每一个弯。我停下来歇口气，它们倒先游过了礁石。",
     "Little fish followed every turn I made. When I stopped for a rest, they got past the reef before I did."},
    {"一艘渔船在甲板上放着音乐，我游到旁边去听。渔夫特意给我把声音开大了。",
     "A fishing boat was playing music on deck, and I swam alongside to listen. The fisherman turned it up for me."},
    {"我在海带丛里发现了一个旧玻璃浮球。我把它一路拱到沙滩上，一个男孩捡起来，举着它对着太阳看。",
     "I found an old glass float caught in the kelp. I nudged it to the beach, where a boy picked it up and held it to the sun."},
    {"昨晚的月亮特别亮，我能看见自己落在海底沙子上的影子。我游得慢慢的，好让它跟得上。",
     "The moon was so bright last night that I could see my own shadow on the sand below. I swam slowly so it could keep up."},
    {"一只海豹请我驮它过海湾。游到一半它睡着了，我实在不忍心叫醒它。",
     "A seal asked me for a ride across the bay. Halfway there it fell asleep, and I didn’t have the heart to wake it."},
}};

// Two ways lead here: train mode, or a conductor as crew on a vehicle whose mode and type found no
// pool. The role is tested before the terrain, so a conductor's land vehicle does not reach
// `land`. With six stories, a crew's letters tell five different ones before count 5 brings back
// the story of count 0.
inline constexpr std::array<DriverStoryText, 6> train{{
    {"站台上卖茶的人把茶在两个杯子之间倒来倒去，帮我晾凉。我刚喝完，火车就要开了。",
     "The tea seller on the platform cooled my tea by pouring it between two cups. I finished just as the train was due to leave."},
    {"有个男孩在每个停靠的车站都买一张明信片。到了终点，整条线路都装进了他的口袋。",
     "A boy bought a postcard at every station we stopped at. By the end of the line he had the whole route in his pocket."},
    {"有两位老朋友每年同一天在我的餐车见面。他们点同一种汤，然后争论上回是谁付的钱。",
     "Two old friends meet in my dining car on the same day every year. They order the same soup and argue about who paid last time."},
    {"我们在一个小村子的车站等了十分钟，等一位抱着蛋糕盒一路跑来的阿姨。她赶上车的时候，整节车厢都欢呼起来。",
     "We waited ten minutes at a village station for a woman running with a cake box. The whole carriage cheered when she made it."},
    {"一位爷爷和孙子从起点一直下棋下到终点。到最后一站，这盘棋正好下成了和棋。",
     "A grandfather and his grandson played chess from one end of the line to the other. The game ended in a draw exactly at the last stop."},
    {"春天的时候，铁路两旁开满了黄色的油菜花。我像报站一样广播一声，大家都往窗外看。",
     "In spring the embankment turns yellow with rapeseed flowers. I announce it like a station, and everyone looks out."},
}};

// Told by captains, and by other crews whose terrain is sea, once mode and type have found
// nothing. The captain's role is tested before the terrain, so a boat recorded under another
// terrain still gets these.
inline constexpr std::array<DriverStoryText, 5> water{{
    {"我出发的时候，一只小鸭子正在练习潜水。等我回来，它已经能把尾巴竖得笔直了。",
     "A duckling was practicing dives when I set off. By the time I got back, it could point its tail straight up."},
    {"每天早上我开船经过，都有一只鹭鸶站在同一根木桩上。今天它不在，我担心了一整天，回来的路上才又看见它。",
     "A heron stands on the same post every morning as I pass. Today it was missing, and I worried all day until I saw it on the way home."},
    {"有一对情侣让我在最后一座桥下开得慢一点。他口袋里装着戒指，船还没出桥洞，她就答应了。",
     "A couple asked me to go very slowly under the last bridge. He had a ring in his pocket, and she said yes before we came out the other side."},
    {"今天早上水面平得像镜子，每座房子下面都有一座倒过来的双胞胎。一个男孩探出身子，朝水里的自己挥手。",
     "The water was so still this morning that every house had an upside-down twin. A boy leaned over to wave at his."},
    {"我在船上放着一桶面包边，留给港口的天鹅。它们认得我的船，总是游出来接我。",
     "I keep a bucket of bread crusts for the swans at the harbour mouth. They know my boat and swim out to meet me."},
}};

// Reached by terrain alone: a vehicle of the air that is not in flight or train mode, has no pool
// for its type and carries neither a conductor nor a captain. Those tests run first, so changing a
// vehicle's crew role can move it out of this pool and change the stories it tells.
inline constexpr std::array<DriverStoryText, 5> air{{
    {"我飞过一个院子，里面晾满了被子。从天上看下去，没有两条是一样的。",
     "I flew over a yard full of quilts hung out to dry. From up there I could see that no two were alike."},
    {"有位农民在麦田里割出了一张大大的笑脸。我在上面绕了两圈，好让乘客们朝它挥手。",
     "A farmer had mown a big smiley face into his field. I circled it twice so the passengers could wave back."},
    {"今天在海滩上空，一群风筝飞上来迎接我们。其中一只的尾巴比我们的影子还长。",
     "Kites came up to meet us over the beach today. One of them had a tail longer than our shadow."},
    {"云层上面阳光灿烂，下面的小镇却在下雨。透过云缝，我看见一把把伞像小花一样打开。",
     "Above the clouds it was sunny while the town below had rain. Through a gap I saw umbrellas opening like little flowers."},
    {"傍晚的时候，一大群椋鸟跟着我们飞。它们在天上变出一个又一个形状，快得我都来不及给它们起名字。",
     "A flock of starlings flew alongside us at sunset. They drew shapes in the sky faster than I could name them."},
}};

// The last resort: a vehicle of land terrain arrives here after the switch in stories() when
// nothing earlier matched, as a coach outside the named tier with a plain driver would. Because
// this pool is returned unconditionally at the end, stories() has an answer for every vehicle, and
// story() can divide by the pool's size without testing for zero.
inline constexpr std::array<DriverStoryText, 6> land{{
    {"十字路口的饼刚从鏊子上拿下来。我左手换右手倒了三回，才咬上第一口。",
     "The flatbread at the crossroads was hot off the griddle. I switched hands three times before I could take a bite."},
    {"一只山羊站在路中间，怎么也不肯让开。它的主人赶过来，连声道歉，还塞给我一块奶酪。",
     "A goat stood in the middle of the road and would not move. Its owner came running, apologised, and gave me a piece of cheese."},
    {"路边有位老爷爷，每过一辆车他都挥手。今天我停下来好好地跟他挥了挥手，他说他已经这样挥了三十年。",
     "An old man by the road waves at everything that passes. Today I stopped to wave back properly, and he told me he has done it for thirty years."},
    {"一个小姑娘让我经过她外婆家的时候按一下喇叭。外婆拿着一块擦碗布跑出来，像挥旗子一样挥着。",
     "A girl asked me to honk as we passed her grandmother’s house. Her grandmother ran out with a tea towel and waved it like a flag."},
    {"路被村里的节日游行拦住了，我们只好跟着队伍慢慢走。有人在我的后视镜上挂了一个花环。",
     "The road was closed for a village festival, so we joined the parade at walking pace. Someone hung a garland on my mirror."},
    {"雨停以后，一道彩虹正好落在前面的路上。我们从它下面开过去，有位乘客还摸了摸口袋，看有没有金子。",
     "After the rain a rainbow came down right on the road ahead. We drove through it, and a passenger checked her pockets for gold."},
}};

// clang-format on

}  // namespace DriverStoryTexts

}  // namespace roam
