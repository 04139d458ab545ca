<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>CountdownClock</name>
    <message>
        <source>时间到！</source>
        <translation>時間到！</translation>
    </message>
</context>
<context>
    <name>CueMenu</name>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n 分鐘</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>、</translation>
    </message>
    <message>
        <source>时间到时闪烁</source>
        <translation>時間到時閃爍</translation>
    </message>
    <message>
        <source>重复响铃</source>
        <translation>重複響鈴</translation>
    </message>
    <message>
        <source>不重复</source>
        <translation>不重複</translation>
    </message>
    <message>
        <source>提前提醒</source>
        <translation>提前提醒</translation>
    </message>
    <message>
        <source>不提醒</source>
        <translation>不提醒</translation>
    </message>
    <message>
        <source>提醒时响一声</source>
        <translation>提醒時響一聲</translation>
    </message>
    <message>
        <source>暂停时显示“已暂停”</source>
        <translation>暫停時顯示「已暫停」</translation>
    </message>
    <message>
        <source>超时后继续计时</source>
        <translation>時間到後繼續計時</translation>
    </message>
    <message>
        <source>锁定：重置与关闭需按两次</source>
        <translation>鎖定：重設與關閉需按兩次</translation>
    </message>
    <message>
        <source>记住上次的时长</source>
        <translation>記住上次設定的時間</translation>
    </message>
    <message>
        <source>自定义，如 15m,5m</source>
        <translation>自訂，例如 15m,5m</translation>
    </message>
    <message>
        <source>屏幕</source>
        <translation>螢幕</translation>
    </message>
    <message>
        <source>主屏幕</source>
        <translation>主螢幕</translation>
    </message>
    <message>
        <source>在窗口中显示 (F11)</source>
        <translation>以視窗顯示 (F11)</translation>
    </message>
    <message>
        <source>所有屏幕</source>
        <translation>所有螢幕</translation>
    </message>
    <message>
        <source>静止时隐藏指针</source>
        <translation>靜止時隱藏滑鼠游標</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <comment>every so many minutes</comment>
        <translation>
            <numerusform>每 %n 分鐘</numerusform>
        </translation>
    </message>
    <message>
        <source>主题</source>
        <translation>主題</translation>
    </message>
    <message>
        <source>天蓝（默认）</source>
        <translation>天藍（預設）</translation>
    </message>
    <message>
        <source>深色（高对比度）</source>
        <translation>深色（高對比）</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>淺色</translation>
    </message>
    <message>
        <source>自定义颜色</source>
        <translation>自訂顏色</translation>
    </message>
    <message>
        <source>时间大小</source>
        <translation>時間大小</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>屏幕宽度的 60%</source>
        <translation>螢幕寬度的 60%</translation>
    </message>
    <message>
        <source>屏幕宽度的 75%</source>
        <translation>螢幕寬度的 75%</translation>
    </message>
    <message>
        <source>铺满屏幕</source>
        <translation>填滿螢幕</translation>
    </message>
</context>
<context>
    <name>Follower</name>
    <message>
        <source>未连接控制端</source>
        <translation>未連線至控制端</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>时间</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>GDI+ 初始化错误。程序即将关闭。</source>
        <translation>GDI+ 初始化錯誤。程式即將關閉。</translation>
    </message>
    <message>
        <source>初始化错误</source>
        <translation>初始化錯誤</translation>
    </message>
    <message>
        <source>再按一次以重置</source>
        <translation>再按一次以重設</translation>
    </message>
    <message>
        <source>再按一次以关闭</source>
        <translation>再按一次以關閉</translation>
    </message>
    <message>
        <source>再次启动以接受新的时长</source>
        <translation>再次啟動以套用新的時間</translation>
    </message>
    <message>
        <source>Tidewell\n版本：%1 Beta\n\n作者：Tidewell 开发组\n\n[Tidewell 开源项目]</source>
        <translation>Tidewell\n版本：%1 Beta\n\n作者：Tidewell 開發團隊\n\n[Tidewell 開放原始碼專案]</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>按 ? 或 Shift+F1 查看按键与菜单的说明</source>
        <translation>按 ? 或 Shift+F1 檢視按鍵與選單說明</translation>
    </message>
    <message>
        <source>作为控制器在网络上提供服务</source>
        <translation>作為控制器在網路上提供服務</translation>
    </message>
    <message>
        <source>显示控制页的二维码…</source>
        <translation>顯示控制頁的 QR 碼…</translation>
    </message>
</context>
<context>
    <name>Form2</name>
    <message>
        <source>设置时间</source>
        <translation>設定時間</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>分鐘</translation>
    </message>
</context>
<context>
    <name>KeysOverlay</name>
    <message>
        <source>空格、PageUp、PageDown</source>
        <translation>空白鍵、PageUp、PageDown</translation>
    </message>
    <message>
        <source>开始或暂停</source>
        <translation>開始或暫停</translation>
    </message>
    <message>
        <source>R、Backspace</source>
        <translation>R、Backspace</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>重設</translation>
    </message>
    <message>
        <source>Enter、T</source>
        <translation>Enter、T</translation>
    </message>
    <message>
        <source>设置时间</source>
        <translation>設定時間</translation>
    </message>
    <message>
        <source>+ 或 =、-</source>
        <translation>+ 或 =、-</translation>
    </message>
    <message>
        <source>加或减一分钟（Shift+- 减五分钟）</source>
        <translation>加或減一分鐘（Shift+- 減五分鐘）</translation>
    </message>
    <message>
        <source>Esc、B、.</source>
        <translation>Esc、B、.</translation>
    </message>
    <message>
        <source>停止响铃</source>
        <translation>停止響鈴</translation>
    </message>
    <message>
        <source>F11</source>
        <translation>F11</translation>
    </message>
    <message>
        <source>全屏或窗口</source>
        <translation>全螢幕或視窗</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>?、Shift+F1</source>
        <translation>?、Shift+F1</translation>
    </message>
    <message>
        <source>显示本说明</source>
        <translation>顯示本說明</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>双击</source>
        <translation>按兩下</translation>
    </message>
    <message>
        <source>停止响铃并重置</source>
        <translation>停止響鈴並重設</translation>
    </message>
    <message>
        <source>右键</source>
        <translation>按右鍵</translation>
    </message>
    <message>
        <source>菜单：提醒、响铃、主题、时间大小、屏幕</source>
        <translation>選單：提醒、響鈴、主題、時間大小、螢幕</translation>
    </message>
    <message>
        <source>按键与菜单</source>
        <translation>按鍵與選單</translation>
    </message>
    <message>
        <source>按任意键或单击关闭</source>
        <translation>按任意鍵或按一下以關閉</translation>
    </message>
</context>
<context>
    <name>PausedCaption</name>
    <message>
        <source>已暂停</source>
        <translation>已暫停</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>控制页</source>
        <translation>控制頁</translation>
    </message>
    <message>
        <source>用手机扫描以打开控制页：</source>
        <translation>用手機掃描以開啟控制頁：</translation>
    </message>
</context>
<context>
    <name>Shapes</name>
    <message>
        <source>参数无效。粗细应大于0。</source>
        <translation>參數無效。粗細應大於0。</translation>
    </message>
    <message>
        <source>参数错误！</source>
        <translation>參數錯誤！</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>参数错误</source>
        <translation>參數錯誤</translation>
    </message>
    <message>
        <source>参数错误！Width的值必须大于0。</source>
        <translation>參數錯誤！Width的值必須大於0。</translation>
    </message>
    <message>
        <source>参数错误！Height的值必须大于0。</source>
        <translation>參數錯誤！Height的值必須大於0。</translation>
    </message>
    <message>
        <source>参数错误！RoundSize的值必须大于等于0且小于%1和%2。</source>
        <translation>參數錯誤！RoundSize的值必須大於等於0且小於%1和%2。</translation>
    </message>
</context>
<context>
    <name>TimeAccessible</name>
    <message numerus="yes">
        <source>%n 小时</source>
        <translation>
            <numerusform>%n 小時</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n 分鐘</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 秒</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
    <message>
        <source>倒计时</source>
        <translation>倒數計時</translation>
    </message>
    <message>
        <source>已超时 %1</source>
        <translation>已超時 %1</translation>
    </message>
    <message>
        <source>时间到</source>
        <translation>時間到</translation>
    </message>
    <message>
        <source>还剩 %1</source>
        <translation>還剩 %1</translation>
    </message>
</context>
</TS>
