| The places in the game's program where the game layer looks in: the linker script puts
| each routine at its address, and the flow reaches it with a JSR at the moment the game
| would, with the registers the game layer reads there. Each one only returns.

        .section .hook.SettingsRead,"ax"
        .globl  settings_read
settings_read:                  | the board settings are in work RAM
        rts

        .section .hook.GameBegins,"ax"
        .globl  game_begins
game_begins:                    | a game begins
        rts

        .section .hook.ChooseCharacters,"ax"
        .globl  choose_characters
choose_characters:              | both players' characters are in their objects (+0x82)
        rts

        .section .hook.ChooseStage,"ax"
        .globl  choose_stage
choose_stage:                   | d0.b: the stage number
        rts

        .section .hook.PlayerStep,"ax"
        .globl  player_step
player_step:                    | a6: the player object about to be stepped
        rts

        .section .hook.CharacterChosen,"ax"
        .globl  character_chosen
character_chosen:               | a4: the player object whose character was chosen
        rts
