#pragma once
// The local Vorna server of the demo and of the end-to-end test: the logon,
// token-verify and gateway servers on 127.0.0.1 for the accounts of a
// CDemoWorld, on the client's own frame codec. One thread serves every
// connection. It answers the logon sequence with the own data, the friend
// groups, flocks and discussion groups of the account, passes presence
// changes to the friends logged on and private chat records between two
// logged-on users. Passwords and tokens are never written to the log.
//
// Where the client leaves a rule to the server, this one chooses:
// - One logon server takes pass accounts (any case) and Vorna numbers. A
//   wrong password and an unknown account get the same refusal, 104/3
//   code 4.
// - Gateway tickets are random and good once, each with a random key block
//   and key offset; a token logon's verify ticket is its gateway ticket.
// - Every gateway logon ends with 20/5, the account's token for this run of
//   the server; an unknown token gets 20/2 code 1 (the client then forgets
//   the saved logon and asks for the password).
// - Between logon steps 1 and 2 go 3/1, 5/1, 5/28, 5/9, 6/24 per flock and
//   6/72 per discussion group; 6/7 and 6/23 are both answered with the whole
//   6/6 member list, whose first member created the flock. 6/7 also gets the
//   members' states (6/5) after it, so a window that waits for either
//   answer is answered.
// - The gateway logon's state is the first presence (offline counts as
//   online). Others see invisible as offline, and a 5/8 goes to the friends
//   logged on only when what they see changes, a 6/38 then to the other
//   members logged on of each of his flocks. An account nobody uses shows
//   the presence of its data line; one who logged on in the run and left
//   shows offline.
// - A newer logon of an account puts the older connection out with 104/9.
// - A client whose connection broke comes back on a new one with 104/17
//   and the session value of its logon: 104/18 under RC5, then DES both
//   ways under that logon's key, at the presence he had; any other session
//   gets 104/19.
// - Sending never waits for a client: what his socket does not take waits
//   in his connection's own queue, and past 4 MiB unread he is dropped.
//   A connection that has not logged on 30 s after it came is closed.
// - The gateway's result is followed by the server's clock (2/1), so that
//   messages carry real times and the history keeps them.
// - 5/41, the channel a friend sits in, is answered with 5/46 naming the
//   channel he sits in visibly (or as a resident) and its name; channel 0
//   and no name while he sits in none or sits invisibly.
// - After the last logon step go the account's waiting notices, each a
//   4/3 system text of type 302, and friend requests, each a 5/16 from the
//   asking user with his nickname and head, until he answers them.
// - Friends: 5/10 is answered with 5/11 and the asked user's rule of his
//   privacy options (a verification by default); 5/12 adds only someone
//   anybody may add (5/14 to the adder, 5/13 to the added). 5/15 goes to
//   the asked user as 5/16, now or at his next logon; his first 5/17 or
//   5/20 answers it: accepted, the asker gets 5/18 and the friend in the
//   group he chose, and with "add back" the asked user the asker in his;
//   refused, the asker gets 5/21 with the reason. A friend is put into a
//   group with 5/29 and his presence (5/8); the friend groups, and so who
//   sees whose presence, are kept for the run. 5/4 takes a friend off the
//   sender's groups for the run, without an answer (his client has done
//   it already).
// - A remark (5/27) is kept for the run per owner and friend: 5/26 is
//   answered with it, and a later logon's 5/28 carries its name. The
//   inline signature (3/3) and nickname (3/18) are kept in the profile and
//   pass, with the sender's id, to those whose friend he is, logged on.
// - The own profile is kept for the run: 3/7 is answered with the base
//   information 3/40, 3/45 with the details 3/44 and 3/11 with the privacy
//   options 3/12, first made from the data line (full name the account,
//   adding a friend needs a verification, the typing state shown), then as
//   the client last sent each of them. A later logon's 3/1 carries the kept
//   nickname and mood, and the privacy options 3/12 follow it unasked, so
//   the chat windows know whether to tell the peer of typing. A nickname or
//   signature that a saved 3/40 changes passes, as 3/18 and 3/3 with the
//   sender's id, to those whose friend he is, logged on.
// - 4/1, 4/6, 4/2 and 4/4 pass with the peer id turned into the sender's
//   and, on messages, the relation flag set from the recipient's friend
//   groups; a message whose length does not match its text is dropped.
// - A 4/1 to a friend who is not logged on is answered as that friend with
//   the same chat text (the demo's double of a friend). A message (4/1,
//   4/6) to an account not logged on is also kept, up to
//   kMaxWaitingMessages each, and delivered as it was sent, time included,
//   at his next logon; typing notices and shakes to him are dropped.
// - Uploaded heads (3/20) are kept for the run, at most five a user, each
//   under its bare ".zip" name; 3/19 sends one back packed, 3/21 deletes
//   one, 3/13 is echoed as the new own head and kept for the run (his
//   next logon's 3/1, his friends' 5/28 and anyone's 5/25 carry it), and a
//   later logon's data ends with the user's list (3/22).
// - 5/23 is answered with 5/25 as the user's own settings left his
//   profile: his base information (sex, age, birthday, signature and the
//   rest), his details and his head.
// - Voice channels are the channel lines of the world. 25/1 and 25/3 are
//   answered with 25/4, then 25/5 (with the channel's type), 28/15 (its
//   main game), 25/6, 25/8 (everyone present, me with
//   my channel nickname, my main nickname, then the channel's residents,
//   each in his room), 25/13, 25/9 and 13/78 naming the
//   voice relay the server was given; everyone may chat in public there.
//   An unknown channel or a full one gets 25/4 result 0. Only the owner
//   and the managers may enter invisibly (25/3 with 1); anyone else asking
//   so is refused. A user sits in one channel: entering another leaves the
//   first. Those already in get 13/34 for a visible arrival and 13/40 when
//   he leaves (13/39, 16/29 naming his channel, or a dropped connection); a
//   leave naming another channel is ignored. An invisible member is in nobody else's 25/8.
// - Voice goes by rooms: whenever a seat changes (and after every record)
//   the relay is told each user's room (channel and sub-channel), before
//   the user is answered, so a frame reaches only those in the speaker's
//   room; a user in no channel is heard by nobody.
// - A channel's information: 13/124 for the hall one sits in is answered
//   with 13/125 and the hall's announcement; 28/18 for a known channel
//   with 28/17. 13/55 from the owner or a general manager sitting in the
//   channel keeps its base settings for the run (a later 28/17 and 25/5
//   carry them; the password stays the channel's) and passes as 13/57 to
//   everyone in it.
// - The settings window's lists, for a user sitting in the channel: 13/175
//   is answered with 13/176 naming the asked users the world knows; 27/1
//   with 27/2 listing the members and guests; 13/211 with 13/212, the whole
//   ranking of the owner, the role holders and the residents on page 0
//   (last page), a later page empty. The black list holds dave (10004) and
//   the frozen list the channel's last resident, both put there by the
//   owner, then those of the run (a listing of the run stands in for the
//   world's of the same user); 13/167 and 13/205 from the owner or a
//   general manager take users off them for the run.
// - Sub-channels: 23/16 from the owner or a general manager sitting in the
//   channel, below the hall or a first-level sub-channel and with a name,
//   makes one kept for the run with the next free id and its announcement;
//   he gets 13/20 result 4 with the id, the others in the channel 13/23.
//   Anyone else gets 13/20 result 3. 13/124 for a sub-channel of the
//   channel one sits in is answered with 13/125 and its announcement. 13/56
//   from the owner or a general manager keeps the sub-channel's new name
//   for the run and passes as 13/58 to everyone in the channel.
// - Announcements are kept for the run, none at first. A 23/19 or 23/20
//   from an owner or manager (power below 5) sitting in the channel it
//   names replaces the hall's or the sub-channel's and passes, with him as
//   the acting user, to everyone in the channel, him included; from anyone
//   else, or longer than 1055 bytes with its NUL, it is dropped. 25/5
//   carries the hall's, and every channel's making time, the start of 2026.
// - 4/10 and 4/11, the temporary chat, pass as 4/1 does, with the sender's
//   id in place of the peer's and the source group and kind kept; a 4/10 to
//   someone not logged on is answered as him with the same text.
// - One note a user is kept for the run: 3/15 is answered with 3/16 and
//   the kept note (empty at first), a 3/16 from the client keeps its text
//   and is answered with 3/17.
// - Discussion groups made in a run (6/70) are kept for the run, numbered
//   after the world's. The sender is the creator and the first member
//   whatever the record names; the others are the listed accounts, each
//   once. A request for fewer than 3 or more than 20 people, without a
//   name, or whose length does not match its count is dropped. The
//   creator gets 6/71, then every member logged on the whole group (6/72).
// - 6/73 is taken only from a member of the group; the listed accounts not
//   yet in it join while it holds fewer than 20. The members logged on
//   before get 6/74 with the newcomers, the newcomers logged on the whole
//   group (6/72): their clients do not know it yet. Every change raises
//   the group's version.
// - The finds by conditions (3/36) and for friends (3/46, 3/47, 3/51) look
//   at the profiles kept for the run, ten accounts a batch from the asked
//   page counter on, answered as 3/37 and 3/49 with that counter. A
//   condition that is given must hold: the province and the city as the
//   base information names them, the sex code, the age band's years (0-15,
//   16-22, 23-30, 31-40, 41 and over) and, with the online-only flag, being
//   logged on. A school must be the one the details name, a game one of the
//   details' two.
// - 6/27 for any flock is answered with its 6/28, its announcement from the
//   announcement line of the world until a manager saves another; 6/91
//   with a count of 0. 6/44 gets 6/45 with the mode the member kept on the
//   server (6/45 with 1 to 4; 5 forgets it), else 5 (the client's own
//   shows); 6/50 gets the member's card (6/51), his nickname as its name
//   until he saves one, managers allowed to edit it unless he says not.
// - 6/21 from a member takes him out of the flock for the run: he and the
//   members logged on get 6/22 naming him, and a creator who leaves hands
//   the flock to the member who joined first.
// - Magic emoticons: 4/5 passes to the peer logged on as 4/5 of the sender,
//   6/95 from a member to the flock's other members logged on, the sender
//   id set; their text is cut at its NUL, and one without a NUL in its
//   first 1024 bytes is dropped. The movies, their thumbnails and the
//   picker page come from the demo's web server (DemoWebServer.h), which
//   also serves the guild management page [Setup] GuildMgrPage names.
// - 6/8 passes to the flock's other members logged on, the sender id set;
//   with none of them on, the first other member answers with the same
//   text (the demo's double of a flock).
// - 6/83 is taken only from a member of the group and with a name: every
//   member logged on gets it back with the new name and version.
// - 6/79 from a member of the group passes as 6/8 does: to the group's
//   other members logged on, the sender id set, or with none of them on
//   back from the first other member with the same text.
// - 6/75 takes the sender out of the group: its other members logged on
//   get 6/76 with him and the new version; a group left empty is dropped.
// - Dice activities: 28/6 is allowed, with a fresh ticket good once, for a
//   user in the channel it names while no activity runs in the sub-channel
//   named. 122/1 with that ticket starts one: 122/2 to the launcher, 122/3
//   to everyone else in the channel (the demo does not tell sub-channels
//   apart). 122/4 is answered with 122/7 and 122/6, 122/5 with 122/15. A
//   joined user rolls once (122/8): the points come from the server's
//   generator, seeded with a fixed number (kDiceSeed), and win the first
//   prize kind of those points with prizes left; 122/9 goes to him and the
//   new 122/6 to everyone joined. The launcher's 122/10 ends it: its answer
//   with result 1 to him, 122/16 to the others joined. 122/12 kind 0 lists
//   the sub-channel's activities (122/13), kind 1 the winners of one
//   (122/14). 28/5, the chat dice range, is taken without an answer, and
//   so is the acknowledgement 122/17. 28/8 is answered with dice enabled
//   in every channel; 28/7 with the room's running activity (state 1, its
//   members asked to join) or state 0 when none runs.
// - Channel text 13/63 from a user sitting in the channel it names passes,
//   his id as the sender, to everyone there, him included (the demo's
//   users all sit in the hall); a whisper 13/145 to someone sitting in the
//   same channel passes to him and back to the sender. One whose text
//   length runs beyond the record or is over 8000 bytes, or whose text
//   does not end with its NUL, is dropped.
// - The finds of flocks: 6/92 finds the flocks whose kind and sub-kind are
//   its category and item, all in its first batch (6/93); 6/25 names the flock of its number
//   (6/26). 6/9 is answered with 6/10 and the flock's join rule (the
//   joinrule line of the world, else 3, anybody, until a manager sets
//   another; a flock unknown to the server takes anybody). A flock made or
//   dismissed in the run is found or gone.
// - Anybody may create flocks: 6/1 is answered with 6/3 result 1. 6/2 with
//   a name makes a flock kept for the run, numbered from
//   kFirstCreatedFlock, the sender its creator and only member, with the
//   join rule asked for (1 when it is none of 1 to 3); it is answered with
//   6/3 result 4, the flock's main data 6/4 and its data 6/24, and from
//   then on is his like a flock of the world (members, data, messages, the
//   data of a later logon). 6/2 without a name is dropped.
// - 6/13 is taken only from a member of the flock and only as long as its
//   count says: each listed account who is not a member and is logged on
//   gets the invitation 6/15 (kind 2, the inviter's role in byAnswer, his
//   name and the flock's each a counted text in its field).
// - Joining: the invitee's 6/16 answers an invitation of the creator or an
//   administrator once: he joins, and the inviter gets 6/97; his 6/17
//   refuses it, the inviter getting 6/17 naming him. A request to join
//   (6/11) goes to the creator and the administrators logged on, and to
//   each of them at his next logon while it waits; the first
//   6/14 of one of them answers it: the applicant gets 6/15 kind 1 with the
//   decision and the reason, and joins when accepted. A flock that takes
//   anybody takes a 6/11 at once. Whoever joins gets the flock's 6/24, the
//   members logged on before 6/18 with the next member-list version.
// - Only the creator and the administrators manage a flock; anything they
//   may not do is logged and dropped. 6/19 removes a member (never the
//   creator, an administrator only by the creator): every member logged
//   on, the removed one too, gets 6/20 with the remover. The creator's 6/29
//   makes a member an administrator or takes it back (6/29 to every member
//   logged on), his 6/31 dismisses the flock (6/32 to every member logged
//   on; it is gone for the run). 6/54 from a member is answered to him with
//   byte 14 0 when the one asked about is a member and byte 15 his card's
//   fixed mark, so the member menu opens.
// - Kept for the run and passed to every member logged on: a manager's data
//   page (6/28; only the creator renames), a member's own card (6/52, then
//   6/51) and card name (6/37 naming himself), a manager's change of a card
//   left open to managers (6/55, passed as 6/37 and 6/51), the join rule
//   (6/39, passed as 6/10) and the pictures' permission (6/96, the actor
//   filled in). Every change of the members, a role or a card name raises
//   the flock's member-list version.
// - 6/33 from a flock's creator naming another member offers him the
//   flock (6/34 with the creator) when he is logged on; otherwise the
//   creator gets 6/35 kind 4. Only the offered member's 6/35 answers it,
//   once: accepting makes him the creator for this run (6/36 with the
//   flock's next version to every member logged on, 6/35 kind 1 naming him
//   to the old creator), refusing gets the old creator 6/35 kind 3. 6/28
//   carries the flock's kind (the flockkind line of the world, the
//   creation's for a flock of the run).
// - The finds of channels look at the channel lines: 13/73 is answered with
//   13/75 for a channel of that id, 13/76 with 13/77 listing the channels
//   whose name holds the text, 13/143 with one last page (13/144, end flag
//   set) of the channels of the type (the channelkind line of the world;
//   of its main game too when one is asked, every channel for type 0) and
//   of those whose name holds the keyword for a keyword, later pages empty;
//   finding nothing is 13/74.
//   28/18 for a channel of the world is logged (its information is not
//   kept), for any other answered with 28/18, the information refused.
// - Channel owners: 23/13 (may I create a channel?) is answered 28/14
//   "allowed"; 28/9 makes the channel, with the next id from
//   kFirstCreatedChannel, its creator its owner and its password, and is
//   answered 28/14 "created" with the id and name. A channel with a
//   password answers 25/1 of anyone but its owner with 25/4 result 7; 25/2
//   with the right password enters, a wrong one is answered with result 4.
//   13/41 naming a known user other than the owner of one of his channels
//   is answered 13/42 with the user's nickname; 13/43 offers the channel
//   to the receiver (13/44) when he is logged on; only his 13/45 answers
//   it, once. Accepting makes him the owner for this run: he gets 13/46,
//   the old owner and those in the channel 13/45 naming him.
// - Roles, kicks and bans: only the owner and the general managers sitting
//   in the channel act, and only on someone of a weaker power than their
//   own. 13/47 (a power weaker than the actor's, never the owner's) and
//   13/49 (a manager's role leaves him a member, a member's or guest's a
//   visitor) change the role for the run and pass as 13/48 and 13/50 with
//   result 1 to everyone in the channel; a refused one is answered to the
//   actor alone with result 0. 13/51 passes as 13/52 to everyone in the
//   channel, and a kick out of the whole channel (sub-channel 0) then takes
//   the kicked user out of it; 13/121 passes to everyone in the channel
//   with the actor filled in. The residents' roles change too; they cannot
//   be kicked. A kick for a time (13/208) passes as 13/209 with its seconds
//   to everyone in the channel and takes the kicked user out of it.
// - The voice panel: 28/2 is answered with 13/180, the categories 100
//   "热门频道", 2, 3 and 4; 13/181 for category 100 with 13/182 listing
//   every channel of the world and of the run, 13/196 with 13/197, 13/110
//   with 13/111 (the residents and those seated). 13/64, 13/68 and 13/66
//   are answered with 13/160 (kinds 0, 1, 2) and 13/65, 13/69 or 13/67 for
//   each channel: those the user owns, his favourites and those he entered
//   in this run, the latest first. 13/70 keeps a favourite for the run
//   (13/72 result 1), 13/71 drops it (result 2, or 4 when he had none).
// - Personal channel settings: 3/27 keeps the sender's channel nickname
//   for the run and is answered, like 3/30, with 3/31 (that nickname and
//   his resident guild). 13/147 is answered with 13/148: the channels whose
//   lines give the user a role (a resident without one counts as a member),
//   less those he left in the run. 3/38 naming one of them makes it his
//   resident guild (3/39 result 1, else 0); 13/151 leaves a guild that is
//   not his own channel (13/152 flag 1, else 0).
// - 13/122, a member's speaking notice, passes as 13/123 to the others
//   sitting in his room. 13/171 is answered with 13/172: 8 (music allowed)
//   when he sits in the room it names, for everyone there may speak, else 0.
//   A channel with a karaoke line has its hall in karaoke mode (voice flag
//   and mode 1) going by the microphone queue (mic mode 3); a sub-channel
//   of a micqueue line goes by it too, grabbing allowed; every other room
//   is of free speech (mic mode 1). Every room's turn is 300 seconds. A
//   room's mode request 23/17 from a user sitting in the channel is
//   answered with its 23/18: that mode, its turn and its announcement of
//   the run. A mode a manager gives a room (13/79) is its mode for the
//   rest of the run, on entry and in 23/18 alike.
// - 13/35 moves the user into a sub-channel of his channel: 13/37 result 1
//   to him, 13/38 to the others in it; an unknown sub-channel is refused
//   with result 0.
// - One-to-one talks: 13/1 (request), 13/2 (answer) and 13/3 (end) pass to
//   the logged-on user they name, with the sender's id in its place, and so
//   does the peer connection's signalling (11/9, its text at most 4096
//   bytes and within the record); to anyone not logged on they are logged
//   and dropped.
// - 13/161, a sub-channel order, from the owner or a general manager
//   sitting in the channel is answered with result 1 and the same entries
//   to everyone there; from anyone else with result 0 to him. The order is
//   kept for the run: a later entry's 25/6 gives each room its place. 26/1 for a sub-channel of a known channel is answered with
//   its announcement kept for the run (empty at first), so the channel
//   list export runs through.
// - Pictures travel through the server's own temporary-file server on
//   127.0.0.1 (DemoTempFileServer.h). 15/3 with a bare name is answered
//   15/4 naming it with a fresh token good for one logon of the asker; an
//   upload of a name it holds already gets result 3 (not needed), a name
//   with a folder, a drive or a device in it result 0. There a logon
//   (15/1) with another user's or an unknown token is refused (15/2 result
//   1) and closed; an upload over 8 MB or of a name that is not bare is
//   refused (15/12 result 0), a kept one answered 15/14; a download of a
//   file it does not hold gets 15/5. Files are kept for the run, at most
//   256 MB in all, the oldest dropped first. Every flock's data (6/24)
//   allows its members 20 pictures a day.
#include "DemoServer/DemoWebServer.h"
#include "DemoServer/DemoTempFileServer.h"
// - Channel administration (DemoServerChannelBroadcast.cpp,
//   DemoServerChannelDiscipline.cpp, DemoServerRoomControls.cpp,
//   DemoServerMicQueue.cpp, DemoServerGameChannels.cpp): a manager here is
//   the owner or anyone of a power below 5 sitting in the channel; a
//   general manager the owner or a power-2 manager. Refused requests are
//   answered to the actor alone where the record has a result, else logged.
// - Broadcasts: 13/112 from a manager is answered 13/113 with 0 (allowed),
//   from anyone else with 2. A manager's text broadcast 13/114 reaches the
//   others sitting in the room it names and in the rooms below it (the
//   hall: everyone in the channel), each copy naming the room he sits in,
//   the sender as its actor; the sender shows his own. A voice broadcast's
//   begin and end (13/115, 13/116) pass as 13/117 (1 begun, 2 ended, his
//   nickname) to the same people and the sender; from anyone else the
//   sender gets 13/117 with 3 (refused). 13/102 is answered with 13/103:
//   the channel's place among the hot channels.
// - Limits: 13/224 and 26/5 from a manager are kept for the room for the
//   run and pass with him as the actor to everyone in the channel (13/224
//   result 0, 26/5 success 1); from anyone else 13/224 result 1 or 26/5
//   success 0 go to him alone. 26/7 is answered with the rule flags kept
//   (rooms without any are left out). A later entrant's 25/5 (the hall)
//   and 25/6 (each room) carry the kept face and length limits.
// - Discipline, by a general manager on someone of a weaker power sitting
//   in the channel: a freeze (13/203) keeps the user out for its seconds
//   until 13/205 takes him off the frozen users; a black listing (13/165,
//   13/166 result 0 to the actor) keeps him out until 13/167 takes him
//   off. Both pass as 13/204 to everyone in the channel, him included, and
//   take him out of it; the lists the settings window shows carry them. A
//   frozen user's 25/1 gets 25/4 result 10, a black-listed one's 13/170
//   with the listing. The world's first lists are only shown: their users
//   still enter. A black list holds at most kBlackListCap users (2, the
//   world's first counted, so the demo reaches a full one): a listing
//   while it shows that many is answered 13/166 result 1, whose box offers
//   a freeze instead. A refused freeze is answered 13/203 flag 0, the
//   listing of someone no longer in the channel 13/166 result 3; any other
//   refused listing is logged. Push-to-talk forced on one member (13/201) or
//   on a room (13/202) passes, with the actor and his nickname, to
//   everyone sitting in that room.
// - The microphone queue is the server's, one for each room: 13/81 from
//   someone sitting in the room appends him (13/83 to him, 13/85 to the
//   others there); 13/136 takes him out, 13/82 ends the head's turn, both
//   as 13/86 to everyone in the room. Whoever leaves the room or the
//   channel, or drops, is taken out the same way. Each new head starts a
//   turn of 300 seconds (13/137 to the room). Whoever enters a room whose
//   queue holds anyone, and whoever names its head (13/142), gets 28/20:
//   the queue and the seconds left of the head's turn, so every pane
//   counts the same turn.
// - The microphone queue's controls, from a manager sitting in the room
//   (anyone else is logged and ignored), pass to everyone in the room with
//   him as the actor: 13/134 moves a queued member who is not the head to
//   another row below the head; 13/135 empties the queue; 13/89 holds (the
//   holder the actor) or releases the microphone, while held the head's
//   turn end 13/82 is ignored; 13/90 opens or closes joining, a closed
//   queue refuses 13/81 with 13/83 result 0; 13/132 adds seconds to the
//   head's turn only.
// - Dragging: 13/91 from a general manager moves a member sitting in the
//   channel to another room: 13/92 result 0 to everyone in the channel
//   (out of the old room's queue first); 13/93 moves everyone of a room
//   (13/94). An unknown room or a member nobody may move is answered 13/92
//   or 13/94 result 2 (no right) or 3 (failed) to the actor. A room takes
//   the password its settings (13/56) give it, or drops it, for the run:
//   25/6 and 13/58 carry its flag, a visitor's 13/35 into it is answered
//   13/37 result 7 (the password asked for), his 13/36 enters with the
//   right one and gets result 4 with a wrong one; the owner and the
//   managers enter without. 13/213
//   and 13/215 from a general manager set and cancel the reception room
//   (13/214, 13/216), 13/220 sets a room's item colour; all three pass to
//   everyone in the channel and are kept for the run.
// - Invitations: 13/223 from a user sitting in the channel it names goes
//   to the friend or flock member it names when he is logged on (result 0,
//   the sender as inviter) and back to the sender as sent. The sender gets
//   result 1 when he is not in the channel or the invited user is not
//   logged on, 3 when he is in it already, 4 when he is no friend of the
//   sender's, 5 when the flock named does not hold them both.
// - Notices of a channel (DemoServerChannelNotices.cpp): a channel's
//   system notice (its sysnotice line) goes to each entrant after the
//   channel's contents as 13/174 kind 3, the kind shown as a line. A
//   renumber line is applied when the channel's owner logs on: those
//   sitting in it get 13/185 and are out of it, everyone else logged on
//   13/183; from then on the channel answers under its new id only, and an
//   entry (25/1, 25/3) naming the old one is answered with 13/186 naming
//   the new. Base settings (13/55) that move the channel to another net
//   line keep it for the run (25/5 and 28/17 carry it) and cut the voice
//   of everyone else sitting in it: each gets 13/219 and is out of it.
// - The member tree (DemoServerMemberTree.cpp): 13/149 about someone
//   sitting in the asker's channel is answered with 13/150 naming his
//   resident guild, else the first of his guilds (channel 0: none); 5/44
//   with 5/45 and the level of his base information. 13/163 from a manager
//   sitting in the room queues a member sitting there, closed queue or not
//   (13/164 to the room). 13/21 from a general manager deletes the room and
//   those below it for the run, their people to the hall (13/22 result 4
//   to everyone in the channel; a deleted room's id is not given again).
//   13/146 from a manager of the room keeps its text permission (25/5 and
//   25/6 carry it) and passes as 13/57 (the hall) or 13/58. 13/53 from
//   whoever may act on a member sitting in a room sends him to its parent:
//   13/54 with the reason to everyone in the channel. 13/218 enters the
//   reception room as 13/35 does, its password not asked. 13/127, a
//   refusal of a member's voice, is the refuser's own: taken.
// - The main window's tabs (DemoServerMainTabs.cpp): 3/42 keeps the
//   user's web games for the run (at most 5, its length matching its
//   count) and 3/41 is answered with them; 3/14 keeps the head size, which
//   his next logon's 3/1 carries; 28/3 takes one channel or all off the
//   channels he entered and is echoed with its change flag set.
// - 6/80 from a member of a discussion group is answered with the whole
//   group (6/72).
// - Game voice channels (DemoServerGameVoice.cpp): 16/34 is answered with
//   16/35 state 1; 16/36 with a name makes a channel for the run numbered
//   above kGameVoiceChannelFloor, its maker its owner, answered with 16/37
//   kind 4 (one of his channels); 16/40 and 16/41 naming such a channel
//   are answered 16/39 "enter" and then the channel as 25/1 brings it, any
//   other with 16/39 not entered.
// - Taken without an answer or a line: the background reports (3/34 every
//   ten minutes, 13/101, 13/210 and 28/19 hourly from a channel), the
//   crash report 7/12, a peer library's query answer 11/10 and 6/42.
// - Games and guilds: 13/138 is answered with 13/139 listing every game
//   of the world with its channels, 13/140 with 13/141 for a game's
//   channel (result 1 for any other). The head of a guild entering its
//   channel is asked after 26/7 to fetch his grant (25/10), and 26/4 from
//   him is answered 26/3 with power 1 and a token of the run; anyone else's
//   26/4 is logged.
#include "DemoServer/DemoWorld.h"
#include "IMBaseLib/CharBase.h"
#include "IMLib/Protocol/ChannelSettingsCmd.h"
#include "IMLib/Protocol/DiceCmd.h"
#include "IMLib/Protocol/GuildRequestCmd.h"
#include "IMLib/Protocol/LogonCmd.h"
#include "IMLib/Protocol/MainCharCmd.h"
#include "IMLib/Protocol/RelationCmd.h"
#include "IMLib/Protocol/VoicePanelCmd.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

// One record the server passed to a logged-on user, as tests look for it.
class CVoiceRelay;

struct stDemoDelivery {
    uint32_t dwTo;
    uint8_t cmd, para;
    uint32_t dwAbout;  // the user whose presence or message it carries; the flock of a member list
    uint16_t wState;   // presence records; 1 in a speaking notice that says he speaks
};

class CDemoServer {
public:
    using LogSink = std::function<void(const std::string&)>;
    // Every room's turn at the microphone, and the modes of the rooms: free
    // speech, or by the queue.
    static constexpr uint32_t kMicTime = 300;
    static constexpr uint8_t kFreeMicMode = 1, kQueueMicMode = 3;

    explicit CDemoServer(const CDemoWorld& world, LogSink log = LogSink());
    ~CDemoServer();
    CDemoServer(const CDemoServer&) = delete;
    CDemoServer& operator=(const CDemoServer&) = delete;

    // Listens on the three ports (0: one the system picks) and starts
    // serving; false when a port cannot be had.
    bool Start(uint16_t wLogonPort = 0, uint16_t wVerifyPort = 0, uint16_t wGatewayPort = 0);
    void Stop();
    uint16_t GetLogonPort() const { return m_wPorts[0]; }
    uint16_t GetVerifyPort() const { return m_wPorts[1]; }
    uint16_t GetGatewayPort() const { return m_wPorts[2]; }

    // The temporary-file server 15/4 names, on 127.0.0.1.
    uint16_t GetTempFilePort() const { return m_tempFiles.GetPort(); }
    const CDemoTempFileServer& TempFiles() const { return m_tempFiles; }

    // The voice relay 13/78 names: 127.0.0.1 at this port.
    void SetVoiceRelayPort(uint16_t wPort) { m_wVoiceRelayPort = wPort; }
    // The relay 13/78 names (its first port), told who sits in which room;
    // it outlives the server.
    void SetVoiceRelay(CVoiceRelay& relay);
    // The seed of the dice rolls: a run's first roll is that generator's
    // first number modulo 100, plus 1.
    static const uint32_t kDiceSeed = 20261216u;
    // The id of the first channel made in a run.
    static constexpr uint64_t kFirstCreatedChannel = 88100;
    // The id of the first flock made in a run.
    static constexpr uint32_t kFirstCreatedFlock = 20100;
    // The pictures a member may send a flock a day, in every flock's 6/24.
    static constexpr uint32_t kFlockPictureAllowance = 20;
    // The server's own channel category, "热门频道".
    static constexpr uint32_t kHotCategory = 100;
    // The users a channel's black list holds at most.
    static constexpr size_t kBlackListCap = 2;

    // The web server the clients' setups name beside this one; it
    // outlives the server.
    void SetWebServer(const CDemoWebServer& web) { m_pWeb = &web; }
    // Writes the [Server] keys of a client's imsetup.ini naming this server,
    // and the [Glimmer] keys and the guild page of the web server when
    // there is one.
    void WriteClientSetup(const std::wstring& setupFile) const;

    // What others see of the user now.
    uint16_t ShownState(uint32_t dwID) const;
    bool IsLoggedOn(uint32_t dwID) const;
    std::vector<stDemoDelivery> Deliveries() const;
    // How many password or token logons reached the logon or verify server.
    unsigned LogonAttempts() const;

private:
    struct stConnection;
    enum enKind { KIND_LOGON, KIND_VERIFY, KIND_GATEWAY };
    struct stPendingGateway {
        uint32_t dwUser;
        uint8_t sessionKey[8];
    };
    struct stProfile {
        stUserBaseInfoMainCharCmd base;
        stUserDetailInfoMainCharCmd detail;
        stUserSettingsMainCharCmd settings;
    };

    // A member's card in a flock, as his 6/52 or a manager's 6/55 left it;
    // the texts 8-bit.
    struct stKeptCard {
        std::string name, phone, mail, note;
        uint8_t byFixed = 0;  // 1: the managers may not edit it
        uint8_t byNameShown = 0;  // as 6/37 last marked the name: 1 entered, 2 the nickname
    };
    // What the run keeps of a flock beside its members.
    struct stFlockRun {
        std::set<uint32_t> admins;
        std::string intro;
        uint32_t dwMemberLimit = 200;
        std::map<uint32_t, stKeptCard> cards;
        std::map<uint32_t, uint8_t> receiveModes;  // member -> 1 to 4
        bool bPicturesForbidden = false;
    };

    struct stVoiceSeat {
        uint64_t qwChannelID;
        bool bInvisible;
        uint16_t wSubChannelID = 0;
    };

    struct stDiceActivity {
        uint32_t dwID = 0;
        uint64_t qwChannelID = 0;
        uint32_t dwSubChannelID = 0;
        uint32_t dwInitiator = 0;
        uint32_t dwLaunched = 0;
        bool bEnded = false;
        std::vector<stRollDicePrize> prizes;  // the counts left
        std::vector<stRollDiceRollEntry> rolls;
        std::map<uint32_t, uint32_t> points;  // user -> rolled points
        std::set<uint32_t> joined;            // the launcher among them

        const stRollDiceRollEntry* RollOf(uint32_t dwUser) const;
        uint32_t Winners() const;
    };

    void Run();
    void AcceptOn(int nListener);
    bool Serve(stConnection& conn);
    void Drop(stConnection& conn);
    void OnCommand(stConnection& conn, const std::string& record);
    void OnLogonServer(stConnection& conn, const std::string& record);
    void OnVerifyServer(stConnection& conn, const std::string& record);
    void OnGateway(stConnection& conn, const std::string& record);
    void OnPasswordLogon(stConnection& conn, const std::string& account, const uint8_t* pPasswordField);
    void OnTokenLogon(stConnection& conn, const std::string& account, uint32_t dwToken);
    void OnGatewayLogon(stConnection& conn, uint32_t dwTicket, uint16_t wState, uint32_t dwSessionValue);
    void SendLogonData(stConnection& conn);
    void SendWaitingNotices(stConnection& conn);
    void KeepForLater(uint32_t dwFrom, uint32_t dwPeer, const std::string& message);
    void SendWaitingMessages(stConnection& conn);
    void SetPresence(uint32_t dwUser, uint16_t wState);
    // 6/38 to the other members logged on of each of his flocks.
    void TellFlocksOfPresence(uint32_t dwUser, uint16_t wShown);
    void PassChat(stConnection& from, const std::string& record);
    void AnswerFlockRequest(stConnection& conn, uint32_t dwFlockID);
    // 6/27, 6/91 and 6/8 answered; false for any other record.
    bool OnFlockChat(stConnection& conn, const std::string& record);
    void AnswerFlockQuit(stConnection& conn, uint32_t dwFlockID);
    bool FlockOf(uint32_t dwUser, uint32_t dwFlockID, stDemoTeam& team) const;
    void SendFlockInfo(stConnection& conn, const stDemoTeam& team);
    void SendMemberStates(stConnection& conn, const stDemoTeam& team);
    void SendMemberCard(stConnection& conn, uint32_t dwFlockID, uint32_t dwUserID);
    void PassFlockChat(stConnection& from, const stDemoTeam& team, const std::string& record);
    void AnswerChannelRequest(stConnection& conn, uint32_t dwUserID);
    // The channel the user sits in as others may see; 0 for none.
    uint64_t VisibleChannelOf(uint32_t dwUser) const;
    // 5/25 from the account for 5/23, with the asker's purpose; 5/27 for 5/26.
    void AnswerUserData(stConnection& conn, uint32_t dwUserID, uint32_t dwKind);
    void AnswerRemark(stConnection& conn, uint32_t dwUserID);
    // 3/7, 3/45 and 3/11 answered, 3/40, 3/44 and 3/12 kept; false for any
    // other record.
    bool OnOwnProfile(stConnection& conn, const std::string& record);
    stProfile& ProfileOf(uint32_t dwUser);
    // 3/13, 3/19, 3/20 and 3/21 answered; false for any other record.
    bool OnUserDefHead(stConnection& conn, const std::string& record);
    void OnHeadUpload(stConnection& conn, const std::string& record);
    void OnHeadRequest(stConnection& conn, const std::string& record);
    void OnHeadDelete(stConnection& conn, const std::string& record);
    void SendUserDefHeads(stConnection& conn);
    // The head his settings last chose (3/13), else his data line's number.
    void HeadOf(uint32_t dwUser, uint32_t& dwNumber, uint8_t& byKind, char (&szFile)[65]) const;
    // 25/1, 25/3, 13/39 and 16/29 answered; false for any other record.
    bool OnVoice(uint32_t dwUser, const std::string& record);
    // 13/1, 13/2, 13/3 and 11/9 passed to the peer they name; false for
    // any other record.
    bool OnPeerTalk(uint32_t dwUser, const std::string& record);
    void EnterChannel(uint32_t dwUser, uint64_t qwChannelID, bool bInvisible);
    void SendChannelContents(uint32_t dwUser, const stDemoChannel& channel);
    // The face and length limits a manager set for a room in this run,
    // written over the world's; nothing when none was set.
    void KeptLimits(uint64_t qwChannelID, uint16_t wRoom, uint16_t& wFaceLimit, uint16_t& wLengthLimit, uint8_t& byLengthFlag) const;
    void LeaveChannel(uint32_t dwUser);
    void OnChannelComment(uint32_t dwUser, const std::string& record);
    // 13/35, or 13/36 with the password given: a room with a password
    // takes a visitor only with it (13/37 result 7 asks for it, 4 a wrong
    // one); the owner and the managers need none.
    void EnterSubChannel(uint32_t dwUser, const std::string& record, const std::string* pPassword = nullptr);
    // The password the room's settings gave it in the run; empty: none.
    std::string RoomPassword(uint64_t qwChannelID, uint16_t wRoom) const;
    // 13/122 passes as 13/123 to the others of the sender's room; 13/171
    // is answered with 13/172.
    void PassSpeaking(uint32_t dwUser, const std::string& record);
    void AnswerMusicRequest(uint32_t dwUser, const std::string& record);
    // 28/2, 13/181, 13/196, 13/64, 13/66, 13/68, 13/70, 13/71 and 13/110
    // answered; false for any other record.
    bool OnVoicePanel(uint32_t dwUser, const std::string& record);
    void SendCategories(uint32_t dwUser);
    void SendCategoryChannels(uint32_t dwUser, uint32_t dwCategoryID);
    // Every channel of the world and of the run, under the number it has now.
    std::vector<const stDemoChannel*> ChannelsNow() const;
    // The channels of the world and of the run the user owns, under the
    // numbers they have now; 0: all of them.
    std::vector<uint64_t> ChannelsOf(uint32_t dwOwner) const;
    void SendOwnList(uint32_t dwUser, uint8_t byKind, const std::vector<uint64_t>& ids);
    void SendChannelInfo(uint32_t dwUser, uint8_t para, uint64_t qwChannelID, uint32_t dwCategoryID);
    void SendMemberCount(uint32_t dwUser, uint64_t qwChannelID);
    void SendExtraInfo(uint32_t dwUser, uint64_t qwChannelID);
    uint32_t MemberCount(const stDemoChannel& channel) const;
    void ChangeFavourites(uint32_t dwUser, uint64_t qwChannelID, bool bAdd);
    void NoteEntered(uint32_t dwUser, uint64_t qwChannelID);
    // The users in the channel, but the one given.
    std::vector<uint32_t> OthersIn(uint64_t qwChannelID, uint32_t dwBut) const;
    // The channel's notices (DemoServerChannelNotices.cpp): its system
    // notice to an entrant; the owner's waiting new numbers applied at his
    // logon; an entry naming a former number answered with 13/186 (false
    // for any other record); a net line changed by the base settings.
    void SendSystemNotice(uint32_t dwUser, const stDemoChannel& channel);
    void ApplyRenumbers(uint32_t dwOwner);
    bool OnFormerChannelEntry(uint32_t dwUser, const std::string& record);
    uint8_t NetLineOf(uint64_t qwChannelID) const;
    void MoveNetLine(uint32_t dwActor, uint64_t qwChannelID, uint8_t byNetLine);
    // 23/13, 28/9, 25/2, 13/41, 13/43 and 13/45 answered; false for any
    // other record.
    bool OnChannelAdmin(uint32_t dwUser, const std::string& record);
    // 13/124 (the hall) and 13/55 answered; false for any other record.
    bool OnChannelSettings(uint32_t dwUser, const std::string& record);
    // 23/16, 13/124 for a sub-channel and 13/56 answered; false for any
    // other record (DemoServerSubChannels.cpp).
    bool OnSubChannels(uint32_t dwUser, const std::string& record);
    void CreateSubChannel(uint32_t dwUser, const std::string& record);
    void AnswerSubChannelInfo(uint32_t dwUser, const struct stSubChannelIDCmd& ask);
    // The room's microphone mode (the hall 0), and 23/17 answered with it
    // (DemoServerRoomModes.cpp); false for any other record.
    uint8_t RoomMicMode(const stDemoChannel& channel, uint16_t wRoom) const;
    bool OnRoomMode(uint32_t dwUser, const std::string& record);
    void SetSubChannelBase(uint32_t dwUser, const struct SubChannelBaseSetCmd& base);
    // The world's sub-channels of the channel, then those made in the run,
    // each with the name the run gave it.
    std::vector<stDemoSubChannel> SubChannelsOf(const stDemoChannel& channel) const;
    // 1 the hall, 2 and 3 the sub-channel levels; 0 for no such room.
    uint8_t SubChannelLevel(const stDemoChannel& channel, uint16_t wSubChannelID) const;
    // 28/17 with the channel's settings and its hall's announcement.
    void SendChannelInfoReply(uint32_t dwUser, const stDemoChannel& channel);
    // The name the channel's owner gave it in the run, else its own.
    const std::string& ChannelName(const stDemoChannel& channel) const;
    std::string HallComment(uint64_t qwChannelID) const;
    // 25/4 result 7: the channel wants its password.
    void AskForPassword(uint32_t dwUser, uint64_t qwChannelID);
    // The world's channel or one made in this run, by the number it has
    // now: none by a number it gave up.
    const stDemoChannel* FindChannel(uint64_t qwChannelID) const;
    // The receiver's answer to an offer the owner confirmed: on acceptance
    // the channel is his, he is told by 13/46 and the old owner and those
    // in the channel by 13/45.
    void OnTransferAnswer(uint32_t dwUser, const struct ChannelTransferAnswerCmd& answer);
    // 13/190, 13/186, 13/191, 13/192, 13/193 and 26/8 answered; false for
    // any other record (DemoServerChannelIcons.cpp).
    bool OnChannelIcons(uint32_t dwUser, const std::string& record);
    bool MayChangeIcons(uint32_t dwUser, uint64_t qwChannelID) const;
    void OnIconUpload(uint32_t dwUser, const std::string& record);
    void OnIconDownload(uint32_t dwUser, const std::string& record);
    void OnIconDelete(uint32_t dwUser, const std::string& record);
    void OnIconSet(uint32_t dwUser, const std::string& record);
    // 13/47, 13/49, 13/51 and 13/121 answered; false for any other record.
    bool OnChannelRoles(uint32_t dwUser, const std::string& record);
    // 13/175, 13/168, 13/167, 13/206, 13/205, 13/211 and 27/1 of the
    // settings window's list pages answered; false for any other record.
    bool OnChannelLists(uint32_t dwUser, const std::string& record);
    std::string PersonName(const stDemoChannel& channel, uint32_t dwUser) const;
    stBlackListInfo BlackListEntry(const stDemoChannel& channel, uint32_t dwUser, uint32_t dwManager, uint32_t dwTime) const;
    // What the channel's black list shows: the world's first entry, then
    // this run's, less those taken off.
    std::vector<stBlackListInfo> BlackListOf(const stDemoChannel& channel);
    // The frozen users' page entries, the world's first then this run's,
    // counted into wCount.
    std::string FrozenEntries(const stDemoChannel& channel, uint16_t& wCount);
    // 13/63 and 13/145 passed; false for any other record.
    bool OnChannelChat(uint32_t dwUser, const std::string& record);
    // 13/79 answered with 13/80: to the sub-channel when an owner or a
    // manager sitting in it asks, else to the asker; false for any other
    // record.
    bool OnChannelMode(uint32_t dwUser, const std::string& record);
    // 13/161 and 26/1 answered; false for any other record
    // (DemoServerChannelOrder.cpp).
    bool OnChannelOrder(uint32_t dwUser, const std::string& record);
    bool IsSeatedIn(uint32_t dwUser, uint64_t qwChannelID) const;
    // 3/27, 3/30, 3/38, 13/147, 13/151 and 28/1 answered; false for any
    // other record (DemoServerGuilds.cpp).
    bool OnGuilds(uint32_t dwUser, const std::string& record);
    std::vector<stGuildListEntry> GuildsOf(uint32_t dwUser) const;
    // 5/48 answered with 5/49 (DemoServerGuildPage.cpp); false for any other
    // record.
    bool OnGuildPage(uint32_t dwUser, const std::string& record);
    uint64_t ResidentGuildOf(uint32_t dwUser) const;
    void SendChannelUserInfo(uint32_t dwUser);
    void SendGuildList(uint32_t dwTo, uint32_t dwAbout);
    void SendChannelNickName(uint32_t dwTo, uint32_t dwAbout);
    // 13/81, 13/82, 13/87 and 13/136 answered for the sender's own room;
    // false for any other record (DemoServerMicQueue.cpp).
    bool OnMicQueue(uint32_t dwUser, const std::string& record);
    std::vector<uint32_t> SeatedInRoom(uint64_t qwChannelID, uint16_t wRoom) const;
    void StartMicTurn(uint64_t qwChannelID, uint16_t wRoom);
    // 28/20 to him: the room's queue and the seconds left of its head's turn.
    void SendTimedMicQueue(uint32_t dwTo, uint64_t qwChannelID, uint16_t wRoom);
    uint32_t MicTurnLeft(const std::pair<uint64_t, uint16_t>& room) const;
    // Holding the microphone stops the clock of the head's turn, releasing
    // it starts the clock again on what was left.
    void HoldMicTurn(const std::pair<uint64_t, uint16_t>& room, bool bHeld);
    // 13/86 to the room; a new head starts his turn. dwActor 0: he left.
    void RemoveFromMicQueue(uint64_t qwChannelID, uint16_t wRoom, uint32_t dwActor, uint32_t dwUser);
    // The user's role in the channel as this run left it (8 a visitor), and
    // every role of it.
    uint8_t PowerIn(const stDemoChannel& channel, uint32_t dwUser) const;
    std::vector<stDemoRole> RolesIn(const stDemoChannel& channel) const;
    // The actor sits in the channel and may act on the target.
    bool MayActOn(const stDemoChannel& channel, uint32_t dwActor, uint32_t dwTarget) const;
    bool IsPresent(const stDemoChannel& channel, uint32_t dwUser) const;
    // The channel administration's records answered, each by the handler
    // of its concern below; false for any other record.
    bool OnChannelAdministration(uint32_t dwUser, const std::string& record);
    // 13/112, 13/114, 13/115, 13/116 and 13/102 (DemoServerChannelBroadcast.cpp).
    bool OnChannelBroadcast(uint32_t dwUser, const std::string& record);
    // 13/224, 26/5, 26/7, 13/203, 13/165, 13/201 and 13/202
    // (DemoServerChannelDiscipline.cpp).
    bool OnChannelDiscipline(uint32_t dwUser, const std::string& record);
    void Freeze(uint32_t dwUser, const std::string& record);
    void BlackList(uint32_t dwUser, const std::string& record);
    void ForcePushToTalk(uint32_t dwUser, const std::string& record);
    void SetTextLimits(uint32_t dwUser, const std::string& record);
    void SetRuleFlags(uint32_t dwUser, const std::string& record);
    void SendRuleFlags(uint32_t dwUser, const std::string& record);
    // 13/204 to everyone in the channel, then the user out of it.
    void PutOut(const stDemoChannel& channel, uint32_t dwActor, uint32_t dwUser);
    // 25/4 result 10 or 13/170 to a user kept out of the channel; false when
    // he may enter.
    bool RefusedEntry(uint32_t dwUser, uint64_t qwChannelID);
    // 13/36, 13/91, 13/93, 13/213, 13/215 and 13/220 (DemoServerRoomControls.cpp).
    bool OnRoomControls(uint32_t dwUser, const std::string& record);
    void DragMember(uint32_t dwUser, const std::string& record);
    void DragRoom(uint32_t dwUser, const std::string& record);
    void MoveSeat(uint64_t qwChannelID, uint32_t dwUser, uint16_t wRoom);
    // 13/223 (DemoServerChannelInvite.cpp).
    bool OnChannelInvitation(uint32_t dwUser, const std::string& record);
    // 13/138, 13/140 and 26/4 (DemoServerGameChannels.cpp).
    bool OnGameChannels(uint32_t dwUser, const std::string& record);
    // 13/134, 13/135, 13/89, 13/90 and 13/132 (DemoServerMicQueue.cpp).
    bool OnMicQueueControl(uint32_t dwUser, const std::string& record);
    // The member tree's requests (DemoServerMemberTree.cpp): 13/149, 13/163,
    // 13/21, 13/146, 13/53, 13/218 and 13/127, and the tip's 5/44; false
    // for any other record.
    bool OnMemberTree(uint32_t dwUser, const std::string& record);
    void AnswerMemberGuild(uint32_t dwUser, uint32_t dwMember);
    void AnswerMemberLevel(uint32_t dwUser, uint32_t dwMember);
    void QueueByManager(uint32_t dwUser, const std::string& record);
    void DeleteSubChannel(uint32_t dwUser, const struct stSubChannelIDCmd& ask);
    void SetTextPermission(uint32_t dwUser, const std::string& record);
    void KickToParent(uint32_t dwUser, const std::string& record);
    void EnterReception(uint32_t dwUser, const struct stSubChannelIDCmd& ask);
    // The room's text permission as a manager left it, else everybody's.
    uint8_t TextPermissionOf(uint64_t qwChannelID, uint16_t wRoom) const;
    // 13/57 with the hall's kept base settings, the actor filled in.
    std::string HallSettingsRecord(const stDemoChannel& channel, uint32_t dwActor) const;
    // The base settings saved for the channel this run, copied into a
    // record that carries them; null, the record untouched, when none were.
    template <class Record>
    const stChannelBaseSettings* CopyKeptBaseSettings(uint64_t qwChannelID, Record& record) const
    {
        const auto kept = m_baseSettings.find(qwChannelID);
        if (kept == m_baseSettings.end())
            return nullptr;
        const stChannelBaseSettings& base = kept->second;
        record.wMemberLimit = base.wMemberLimit;
        record.wTextInterval = base.wTextInterval;
        record.byMembersOnly = base.byMembersOnly;
        record.byFindMode = base.byFindMode;
        record.byTicketSwitch = base.byTicketSwitch;
        record.byChannelType = base.byChannelType;
        return &base;
    }
    // The main window's tabs (DemoServerMainTabs.cpp): 3/41 and 3/42 of the
    // web games, 3/14 of the head size and 28/3 of the entered channels;
    // false for any other record.
    bool OnMainTabs(uint32_t dwUser, const std::string& record);
    // The game voice channels (DemoServerGameVoice.cpp): 16/34, 16/36,
    // 16/40 and 16/41; false for any other record.
    bool OnGameVoice(uint32_t dwUser, const std::string& record);
    // The channel when the user sits in it with a manager's power (below
    // 5), or a general manager's; else null.
    const stDemoChannel* ManagedBy(uint32_t dwUser, uint64_t qwChannelID, bool bGeneral = false) const;
    // The sender manages the channel, which holds the room (0 the hall).
    bool ManagesRoom(uint32_t dwUser, uint64_t qwChannelID, uint32_t dwRoom) const;
    // The users sitting in the room and in the rooms below it.
    std::vector<uint32_t> SeatedAtOrBelow(const stDemoChannel& channel, uint16_t wRoom) const;
    // To the actor, then to everyone else in the channel.
    void ToChannel(uint32_t dwActor, uint64_t qwChannelID, const std::string& record, uint32_t dwAbout);
    // 28/6, 28/5 and 122/1, 4, 5, 8, 10 and 12 answered; false for any
    // other record.
    bool OnDice(uint32_t dwUser, const std::string& record);
    void OnDiceLaunchCheck(uint32_t dwUser, const std::string& record);
    void OnDiceLaunch(uint32_t dwUser, const std::string& record);
    // 28/7: the room's running activity, or state 0 for none.
    void AnswerDiceActivity(uint32_t dwUser, const struct stAskDiceActivityCmd& ask);
    void SendDiceState(uint32_t dwUser, uint32_t dwActivityID);
    void OnDiceJoin(uint32_t dwUser, uint32_t dwActivityID);
    void OnDiceRoll(uint32_t dwUser, uint32_t dwActivityID);
    void OnDiceStop(uint32_t dwUser, uint32_t dwActivityID);
    void OnDiceHistory(uint32_t dwUser, const stRollDiceHistoryQueryCmd& query);
    std::string DiceRollList(const stDiceActivity& activity) const;
    stDiceActivity* FindDiceActivity(uint32_t dwActivityID);
    bool DiceRunningIn(uint64_t qwChannelID, uint32_t dwSubChannelID) const;
    // Sends to the user when logged on, noted among the deliveries with the
    // presence or speaking state it carries, if any.
    void Deliver(uint32_t dwTo, const std::string& record, uint32_t dwAbout, uint16_t wState = 0);
    // 6/70 and 6/73 answered; false for any other record.
    bool OnDiscussion(uint32_t dwUser, const std::string& record);
    void CreateDiscussion(uint32_t dwUser, const std::string& record);
    void InviteToDiscussion(uint32_t dwUser, const std::string& record);
    void RenameDiscussion(uint32_t dwUser, const std::string& record);
    void PassDiscussChat(uint32_t dwUser, const std::string& record);
    void LeaveDiscussion(uint32_t dwUser, const std::string& record);
    // 6/80 from a member: the whole group (6/72).
    void SendDiscussionMembers(uint32_t dwUser, const std::string& record);
    // 6/72: the group whole, its members and version.
    std::string DiscussionRecord(const stDemoTeam& team) const;
    stDemoTeam* FindDiscussion(uint32_t dwGroupID);

    // 3/5 (by account or nickname, ten a batch) and 3/6 (who is logged on)
    // answered with 3/4; false for any other record.
    bool OnSearch(stConnection& conn, const std::string& record);
    // 3/15 and 3/16, the notebook; false for other records.
    bool OnNotebook(stConnection& conn, const std::string& record);
    void PassTempChat(stConnection& from, const std::string& record);

    // 3/36, 3/46, 3/47 and 3/51 answered with 3/37 or 3/49; false for any
    // other record.
    bool OnUserFind(stConnection& conn, const std::string& record);
    bool MatchesConditions(uint32_t dwUser, const stAdvancedSearchUserCmd& find);
    // The found accounts of the batch as a 3/4-like reply of the para.
    std::string FoundUsersReply(uint8_t para, uint16_t wCounter, const std::vector<size_t>& found);

    bool OnFlockFind(stConnection& conn, const std::string& record);
    // 6/1, 6/2 and 6/13 answered; false for any other record.
    bool OnFlockMaking(uint32_t dwUser, const std::string& record);
    void CreateFlock(uint32_t dwUser, const std::string& record);
    void InviteToFlock(uint32_t dwUser, const std::string& record);
    void AskToJoinFlock(uint32_t dwUser, const std::string& record);
    // The requests to join that wait for the user, a manager of their flocks.
    void SendJoinRequests(uint32_t dwUser);
    // 6/33 and the member's 6/35.
    void DisposeFlock(uint32_t dwUser, const std::string& record);
    void AnswerFlockDispose(uint32_t dwUser, const std::string& record);
    // The flock's creator for this run: the first member unless a transfer
    // moved it.
    uint32_t CreatorOf(const stDemoTeam& team) const;
    uint32_t FlockVersion(uint32_t dwFlockID) const;
    // The world's flocks of the user, then those made in this run he is in,
    // each with its creator first.
    std::vector<stDemoTeam> AllFlocksOf(uint32_t dwUser) const;
    // A flock of the world or of this run, or null.
    const stDemoTeam* FindAnyFlock(uint32_t dwFlockID) const;
    // One of the accounts file's flocks, not one made in the run.
    bool IsWorldFlock(uint32_t dwFlockID) const;
    stDemoTeam* RunFlock(uint32_t dwFlockID);
    // The flock's management (DemoServerFlockAdmin.cpp): 6/14, 6/16, 6/17,
    // 6/19, 6/29, 6/31 and 6/54; its kept data (DemoServerFlockData.cpp):
    // 6/28, 6/37, 6/39, 6/45, 6/52, 6/55 and 6/96. False for any other record.
    bool OnFlockAdmin(uint32_t dwUser, const std::string& record);
    bool OnFlockData(uint32_t dwUser, const std::string& record);
    void AnswerJoinRequest(uint32_t dwUser, const std::string& record);
    void AnswerFlockInvitation(uint32_t dwUser, const std::string& record);
    void RemoveFlockMember(uint32_t dwUser, const std::string& record);
    void SetFlockAdmin(uint32_t dwUser, const std::string& record);
    void DismissFlock(uint32_t dwUser, const std::string& record);
    void AnswerMemberMenu(uint32_t dwUser, const std::string& record);
    // Makes the user a member: the members logged on before get 6/18 from
    // the operator (bByHimself: he asked to join), he the flock's data 6/24.
    void JoinFlock(stDemoTeam& flock, uint32_t dwUser, uint32_t dwOperator, bool bByHimself);
    void SaveFlockData(uint32_t dwUser, const std::string& record);
    void SaveOwnCard(uint32_t dwUser, const std::string& record);
    void PassCardName(uint32_t dwUser, const std::string& record);
    void SaveMemberCard(uint32_t dwUser, const std::string& record);
    void SetJoinRule(uint32_t dwUser, const std::string& record);
    void SetFlockPictures(uint32_t dwUser, const std::string& record);
    void KeepReceiveMode(uint32_t dwUser, const std::string& record);
    // The creator or an administrator of the flock.
    bool IsFlockManager(const stDemoTeam& flock, uint32_t dwUser) const;
    // 1 the creator, 2 an administrator, 0 anyone else: the mask of 6/6.
    uint32_t FlockMask(const stDemoTeam& flock, uint32_t dwUser) const;
    // The member's card, made from his nickname while he kept none.
    stKeptCard CardOf(uint32_t dwFlockID, uint32_t dwUser) const;
    uint8_t ReceiveModeOf(uint32_t dwFlockID, uint32_t dwUser) const;
    // Raises the flock's member-list version and gives the new one.
    uint32_t NextFlockVersion(uint32_t dwFlockID);
    // The record to every member logged on, the actor included: a versioned
    // change keeps everyone's version in step.
    void TellFlock(const stDemoTeam& flock, const std::string& record);
    std::string FlockInfoRecord(const stDemoTeam& flock) const;
    // 6/24 of the flock, as the logon and a joining member get it.
    std::string FlockDataRecord(const stDemoTeam& flock) const;
    std::string MemberCardRecord(uint32_t dwFlockID, uint32_t dwUser) const;
    // Friends (DemoServerFriends.cpp): 5/10, 5/12, 5/15, 5/17, 5/20 and 5/27
    // of the relation, 3/3 and 3/18 of the main window's inline editors;
    // false for any other record.
    bool OnFriends(uint32_t dwUser, const std::string& record);
    void AnswerAddRequest(uint32_t dwUser, const std::string& record);
    void AddFriendDirectly(uint32_t dwUser, const std::string& record);
    void AskToBeFriends(uint32_t dwUser, const std::string& record);
    void AnswerFriendRequest(uint32_t dwUser, const std::string& record);
    void RefuseFriendRequest(uint32_t dwUser, const std::string& record);
    void KeepRemark(uint32_t dwUser, const std::string& record);
    // 5/4: a friend taken off the sender's groups for the run.
    void DeleteFriend(uint32_t dwUser, const std::string& record);
    void MoveFriend(uint32_t dwUser, const std::string& record);
    void SetFriendGroup(uint32_t dwUser, const std::string& record);
    void DeleteFriendGroup(uint32_t dwUser, const std::string& record);
    void ReorderFriendGroup(uint32_t dwUser, const std::string& record);
    void BlackListFriend(uint32_t dwUser, const std::string& record);
    stDemoGroup* FindFriendGroup(uint32_t dwOwner, uint16_t wGroupID);
    // His group of that id, made with the name when he has none.
    stDemoGroup& KeptFriendGroup(uint32_t dwOwner, uint16_t wGroupID, const std::string& name);
    void PassInlineEdit(uint32_t dwUser, const std::string& record);
    // A nickname or signature changed by the saved base information (3/40),
    // passed as 3/18 and 3/3 (DemoServerProfileNames.cpp).
    void PassProfileNames(uint32_t dwUser, const struct stPersonBaseFields& before);
    // Puts the friend into the owner's group (his first when he has none of
    // that id) for the run; the owner gets 5/29 and the friend's presence.
    void MakeFriend(uint32_t dwOwner, uint32_t dwFriend, uint16_t wGroupID);
    // 5/16 of a waiting request, as the asked user gets it.
    std::string FriendRequestRecord(uint32_t dwFrom, const std::string& text, uint16_t wGroupID) const;
    void SendFriendRequests(uint32_t dwUser);
    // 5/27 with the remark the owner keeps on the user, empty when none.
    std::string RemarkRecord(uint32_t dwOwner, uint32_t dwUser) const;
    // The friend groups of the run and what they say.
    std::vector<stDemoGroup> FriendGroupsOf(uint32_t dwOwner) const;
    bool IsFriendOf(uint32_t dwOwner, uint32_t dwFriend) const;
    std::vector<uint32_t> WatchersOf(uint32_t dwUser) const;
    // A friend's base information for the owner: the profile's nickname and
    // mood, the owner's kept remark name.
    stUserBaseInfo FriendInfo(uint32_t dwOwner, uint32_t dwFriend);
    // 4/5 passed to the peer, 6/95 to the flock's other members
    // (DemoServerMagicFaces.cpp); the second false for any other record.
    void PassMagicFace(uint32_t dwUser, const std::string& record);
    bool PassFlockMagicFace(uint32_t dwUser, const std::string& record);
    // 13/73, 13/76, 13/143 and 28/18; false for any other record.
    bool OnChannelFind(stConnection& conn, const std::string& record);
    // 15/3 answered with 15/4 (DemoServerTempFiles.cpp); false for any
    // other record.
    bool OnTempFileRequest(uint32_t dwUser, const std::string& record);
    // Records the client sends that a server takes without a reply; any
    // other record nothing here answers is logged.
    static bool NeedsNoAnswer(uint8_t cmd, uint8_t para);
    void CountLogonAttempt();
    // Names the gateway with a fresh key; the ticket to log on there with.
    uint32_t OpenGateway(uint32_t dwUser, stGatewayInfo& gateway);
    void PutOutOlderConnection(uint32_t dwUser);
    void OnReconnect(stConnection& conn, const stReconnectCmd& reconnect);
    stConnection* ConnectionOf(uint32_t dwUser);
    void Send(stConnection& conn, const std::string& record);
    void Log(const std::string& line) const;
    std::string Name(uint32_t dwUser) const;

    const CDemoWorld& m_world;
    LogSink m_log;
    CDemoTempFileServer m_tempFiles;
    uintptr_t m_listeners[3];
    uint16_t m_wPorts[3] = {};
    bool m_bWinsock = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;

    // Server thread only.
    std::vector<std::unique_ptr<stConnection>> m_connections;
    std::map<uint32_t, stPendingGateway> m_tickets;
    // The logon of each user who logged on in the run, for a background
    // reconnection: its session value and key, and his presence when his
    // connection last broke.
    struct stSession {
        uint32_t dwSessionValue = 0;
        uint8_t key[8] = {};
        uint16_t wState = IMSTATE_ONLINE;
        ~stSession() { SecureZeroMemory(key, sizeof(key)); }
    };
    std::map<uint32_t, stSession> m_sessions;
    std::map<uint32_t, uint32_t> m_tokens;  // user -> token of this run
    std::map<uint32_t, stProfile> m_profiles;
    std::map<uint32_t, std::string> m_notes;  // user -> the kept note, 8-bit
    // user -> the messages sent him while he was not logged on, oldest first
    std::map<uint32_t, std::vector<std::string>> m_waitingMessages;
    // user -> uploaded head name -> the packed JPEG, in upload order.
    std::map<uint32_t, std::vector<std::pair<std::string, std::string>>> m_heads;
    // channel -> uploaded icon name -> the packed JPEG, in upload order.
    std::map<uint64_t, std::vector<std::pair<std::string, std::string>>> m_channelIcons;
    std::map<uint32_t, stVoiceSeat> m_seats;  // user -> the voice channel he sits in
    // (channel, user) -> the role this run gave him, 8 a visitor.
    std::map<std::pair<uint64_t, uint32_t>, uint8_t> m_runPowers;
    // (channel, sub-channel, 0 the hall) -> its announcement, UTF-8 without NUL.
    std::map<std::pair<uint64_t, uint16_t>, std::string> m_comments;
    // channel -> the name its base settings gave it in the run.
    std::map<uint64_t, std::string> m_runNames;
    // Channel -> the users taken off its black list and frozen list in this run.
    std::map<uint64_t, std::set<uint32_t>> m_unblocked, m_unfrozen;
    // What the channel administration changed in this run.
    struct stRoomRules {
        bool bLimits = false, bFlags = false;
        uint16_t wFaceLimit = 0, wLengthLimit = 0;
        uint8_t byLengthFlag = 0;
        uint32_t dwFlags = 0;
    };
    std::map<std::pair<uint64_t, uint16_t>, stRoomRules> m_roomRules;
    // (channel, user) -> (manager, frozen until), (manager, listed at); server seconds.
    std::map<std::pair<uint64_t, uint32_t>, std::pair<uint32_t, uint32_t>> m_frozenUntil;
    std::map<std::pair<uint64_t, uint32_t>, std::pair<uint32_t, uint32_t>> m_blackListed;
    std::set<std::pair<uint64_t, uint16_t>> m_heldMics, m_closedQueues;
    // (channel, room) -> the microphone mode a manager gave it in the run.
    std::map<std::pair<uint64_t, uint16_t>, uint8_t> m_roomModes;
    std::map<uint64_t, uint16_t> m_receptions;
    std::map<std::pair<uint64_t, uint16_t>, uint32_t> m_itemColours;
    std::map<uint32_t, uint32_t> m_guildTokens;  // head -> his token of the run
    // (channel, room) -> the room's text permission, its order, and the
    // rooms deleted in the run.
    std::map<std::pair<uint64_t, uint16_t>, uint8_t> m_textPermissions;
    std::map<std::pair<uint64_t, uint16_t>, uint16_t> m_roomOrders;
    std::set<std::pair<uint64_t, uint16_t>> m_deletedRooms;
    // channel -> the base settings its owner or a general manager last saved.
    std::map<uint64_t, stChannelBaseSettings> m_baseSettings;
    std::vector<stDemoChannel> m_gameChannels;  // made in this run by 16/36, from above kGameVoiceChannelFloor
    // user -> his web games (3/42's entries as sent), his head size (3/14)
    // and his own head (3/13) of the run.
    std::map<uint32_t, std::string> m_webGames;
    std::map<uint32_t, uint8_t> m_smallHeads;
    std::map<uint32_t, stSetHeadMainCharCmd> m_ownHeads;
    // channel -> the sub-channels made in the run, in making order.
    std::map<uint64_t, std::vector<stDemoSubChannel>> m_runSubChannels;
    // (channel, sub-channel) -> the name its base settings gave it in the run.
    std::map<std::pair<uint64_t, uint16_t>, std::string> m_runSubNames;
    // (channel, sub-channel) -> its microphone queue, head first.
    std::map<std::pair<uint64_t, uint16_t>, std::vector<uint32_t>> m_micQueues;
    // (channel, sub-channel) -> the head's turn: when its clock last started
    // and the seconds it had then.
    struct stMicTurn {
        std::chrono::steady_clock::time_point started;
        uint32_t dwLength = 0;
    };
    std::map<std::pair<uint64_t, uint16_t>, stMicTurn> m_micTurns;
    std::vector<stDemoChannel> m_createdChannels;  // made in this run, from kFirstCreatedChannel on
    std::vector<stDemoChannel> m_renumberedChannels;  // the world's channels under the numbers they took
    std::map<uint64_t, uint64_t> m_formerIDs;         // a renumbered channel's old id -> its new one
    std::map<uint64_t, uint8_t> m_netLines;           // channel -> the net line its owner moved it to
    // (channel, room) -> the password its settings gave it in the run, 8-bit.
    std::map<std::pair<uint64_t, uint16_t>, std::string> m_roomPasswords;
    std::map<uint64_t, uint32_t> m_transferOffers;   // channel -> the user its owner offered it to
    // The world's flocks and those made in this run, their members, names,
    // announcements and join rules as the run left them; a dismissed flock
    // is gone.
    std::vector<stDemoTeam> m_flocks;
    uint32_t m_dwCreatedFlocks = 0;                // made in this run, from kFirstCreatedFlock on
    std::map<uint32_t, stFlockRun> m_flockRuns;    // flock -> what the run keeps of it beside the members
    // A friend request waiting for its answer: the text and the asker's group.
    struct stFriendAsk {
        std::string text;  // 8-bit
        uint16_t wGroupID = 0;
    };
    std::vector<stDemoGroup> m_friendGroups;  // every owner's, as the run left them
    std::map<std::pair<uint32_t, uint32_t>, stFriendAsk> m_friendAsks;  // (asked, asker) -> the request
    // (owner, user) -> the remark the owner keeps on him (5/27 as sent).
    std::map<std::pair<uint32_t, uint32_t>, stUserRemarkInfoRelationUserCmd> m_remarks;
    std::map<std::pair<uint32_t, uint32_t>, std::string> m_joinRequests;  // (flock, user): his 6/12, waiting for a manager
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_flockInvitations;  // (flock, invitee) -> inviter
    std::map<uint32_t, uint32_t> m_flockCreators;  // flock -> its creator after a transfer in this run
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_flockOffers;  // flock -> (offered member, creator)
    std::map<uint32_t, uint32_t> m_flockVersions;  // flock -> its member-list version once a transfer raised it
    std::map<uint32_t, std::vector<uint64_t>> m_favourites;  // user -> his favourites, the latest first
    std::map<uint32_t, std::vector<uint64_t>> m_history;     // user -> the channels he entered, the latest first
    std::map<uint32_t, std::string> m_channelNicks;          // user -> his channel nickname of the run, 8-bit
    std::map<uint32_t, uint64_t> m_residentGuilds;           // user -> the resident guild he chose in the run
    std::set<std::pair<uint32_t, uint64_t>> m_leftGuilds;    // (user, channel) guilds he left in the run
    // The world's discussion groups and those made in this run, with their
    // versions.
    std::vector<stDemoTeam> m_discussions;
    std::map<uint32_t, uint32_t> m_discussionVersions;
    uint16_t m_wVoiceRelayPort = 0;
    const CDemoWebServer* m_pWeb = nullptr;
    CVoiceRelay* m_pVoiceRelay = nullptr;
    // The rooms the relay was last told: user -> channel and sub-channel.
    std::map<uint32_t, std::pair<uint64_t, uint16_t>> m_voiceRooms;
    // Tells the relay the rooms when the seats changed.
    void SyncVoiceRooms();
    std::vector<stDiceActivity> m_diceActivities;  // every one of the run
    std::map<uint32_t, uint32_t> m_diceTickets;     // user -> his launch ticket
    uint32_t m_dwLastDiceTicket = 0;
    uint32_t m_dwLastDiceActivity = 0;
    std::mt19937 m_diceRoll{kDiceSeed};

    mutable std::mutex m_mutex;
    std::map<uint32_t, uint16_t> m_states;  // logged-on users and their own presence
    std::set<uint32_t> m_loggedOff;         // who logged on in the run and left
    std::vector<stDemoDelivery> m_deliveries;
    unsigned m_nLogonAttempts = 0;
};
